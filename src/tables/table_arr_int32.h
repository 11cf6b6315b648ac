// The table of fixed-length vectors of 32-bit integers: every distinct
// vector gets a stable index 1, 2, 3, ... in insertion order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tables/table_abstract.h"

namespace torvalen {

// Keys of exactly KEYLEN integers, compared element by element; a key of
// another length is never stored (ADD: index -1, not new) and never found.
// STORED holds SIZE columns of KEYLEN elements back to back; column i (from
// 1) is the key with index i, and unused columns are zeros.
class TABLE_ARRINT32_T final : public TABLEABSTRAT_T {
 public:
  // Declared, not constructed: no keys, no slots, KEYLEN 0.
  TABLE_ARRINT32_T() = default;
  // An empty table for keys of `keylen` elements (below 0 taken as 0) with
  // ROUNDINGUPPOWER2(capacity) slots (8192 without a capacity).
  explicit TABLE_ARRINT32_T(int32_t keylen, std::optional<int32_t> capacity = std::nullopt);
  TABLE_ARRINT32_T(const TABLE_ARRINT32_T&) = default;
  TABLE_ARRINT32_T& operator=(const TABLE_ARRINT32_T&) = default;
  TABLE_ARRINT32_T(TABLE_ARRINT32_T&& other) noexcept;
  TABLE_ARRINT32_T& operator=(TABLE_ARRINT32_T&& other) noexcept;
  ~TABLE_ARRINT32_T() override = default;

  void DESTROY() override;

  // Finds or inserts `C`. May grow the table; indices never change.
  void ADD(std::span<const int32_t> C, int32_t* index = nullptr, bool* is_new = nullptr);
  // A copy of the key stored under `index`; KEYLEN zeros for an index
  // outside 1..FILLED.
  std::vector<int32_t> GET(int32_t index) const;
  // The key's index, or -1 whenever it is absent.
  int32_t GETINDEX(std::span<const int32_t> C) const;
  void WRITETABLE(std::string_view file_name) const override;

  void ADD(const TableKey& key, int32_t* index = nullptr, bool* is_new = nullptr) override;
  void GET(int32_t index, TableKey& key) const override;
  int32_t GETINDEX(const TableKey& key) const override;

  int32_t keylen() const { return KEYLEN; }
  // The key store, column i at [(i - 1) * KEYLEN].
  const std::vector<int32_t>& stored() const { return STORED; }

 private:
  // The KEYLEN elements stored under index i (1..SIZE).
  std::span<const int32_t> column(int32_t i) const;
  // Rebuilds the table at 1.5 times its size, every key under its index.
  void INCREASE_SIZE();
  // ADD of a key known to differ from every stored one (growth).
  void add_new(std::span<const int32_t> C);

  int32_t KEYLEN = 0;
  std::vector<int32_t> STORED;
  std::vector<int32_t> zeros_;  // KEYLEN zeros, the key of an index out of range
};

// A new integer-vector table, as the constructor above builds it.
inline TABLE_ARRINT32_T CONSTRUCTOR_TABLE_ARRINT32_T(int32_t keylen,
                                                     std::optional<int32_t> capacity = std::nullopt) {
  return TABLE_ARRINT32_T(keylen, capacity);
}

}  // namespace torvalen
