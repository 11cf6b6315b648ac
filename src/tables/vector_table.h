// The table of fixed-length vectors of 32-bit keys, written once for integer
// and real elements: every distinct vector gets a stable index 1, 2, 3, ...
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tables/table_abstract.h"

namespace torvalen {

// Keys of exactly KEYLEN elements of type Kind::Element, placed by
// Kind::hash(key, initval) over the whole vector and compared element by
// element with ==; a key of another length is never stored (ADD: index -1,
// not new) and never found. STORED holds SIZE columns of KEYLEN elements back
// to back; column i (from 1) is the key with index i, bit for bit, and unused
// columns are Element{}. The dump writes an element as Kind::dump_value(e).
template <class Kind>
class VectorTable final : public TABLEABSTRAT_T {
 public:
  using Element = typename Kind::Element;

  // Declared, not constructed: no keys, no slots, KEYLEN 0.
  VectorTable() = default;
  // An empty table for keys of `keylen` elements (below 0 taken as 0) with
  // ROUNDINGUPPOWER2(capacity) slots (8192 without a capacity).
  explicit VectorTable(int32_t keylen, std::optional<int32_t> capacity = std::nullopt);
  VectorTable(const VectorTable&) = default;
  VectorTable& operator=(const VectorTable&) = default;
  VectorTable(VectorTable&& other) noexcept;
  VectorTable& operator=(VectorTable&& other) noexcept;
  ~VectorTable() override = default;

  void DESTROY() override;

  // Finds or inserts `C`. May grow the table; indices never change.
  void ADD(std::span<const Element> C, int32_t* index = nullptr, bool* is_new = nullptr);
  // A copy of the key stored under `index`; KEYLEN zeros (Element{}) for an
  // index outside 1..FILLED.
  std::vector<Element> GET(int32_t index) const;
  // The key's index, or -1 whenever it is absent.
  int32_t GETINDEX(std::span<const Element> C) const;
  void WRITETABLE(std::string_view file_name) const override;

  void ADD(const TableKey& key, int32_t* index = nullptr, bool* is_new = nullptr) override;
  void GET(int32_t index, TableKey& key) const override;
  int32_t GETINDEX(const TableKey& key) const override;

  int32_t keylen() const { return KEYLEN; }
  // The key store, column i at [(i - 1) * KEYLEN].
  const std::vector<Element>& stored() const { return STORED; }

 private:
  // The KEYLEN elements stored under index i (1..SIZE).
  std::span<const Element> column(int32_t i) const;
  // Rebuilds the table at 1.5 times its size, every key under its index.
  void INCREASE_SIZE();
  // ADD of a key known to differ from every stored one (growth).
  void add_new(std::span<const Element> C);

  int32_t KEYLEN = 0;
  std::vector<Element> STORED;
  std::vector<Element> zeros_;  // KEYLEN zeros, the key of an index out of range
};

}  // namespace torvalen
