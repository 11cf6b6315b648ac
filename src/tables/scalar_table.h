// The table of single 32-bit keys, written once for the integer and the real
// kind: every distinct key gets a stable index 1, 2, 3, ... in insertion order.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tables/table_abstract.h"

namespace torvalen {

// Keys of type Kind::Element, placed by Kind::hash(key, initval) and compared
// with ==. STORED[i - 1] is the key with index i, held unchanged; entries
// above FILLED are Element{} (0, or +0.0 for reals). The dump writes a key as
// Kind::dump_value(key).
template <class Kind>
class ScalarTable final : public TABLEABSTRAT_T {
 public:
  using Element = typename Kind::Element;

  // Declared, not constructed: no keys, no slots.
  ScalarTable() = default;
  // An empty table of ROUNDINGUPPOWER2(capacity) slots (8192 without one).
  explicit ScalarTable(std::optional<int32_t> capacity);
  ScalarTable(const ScalarTable&) = default;
  ScalarTable& operator=(const ScalarTable&) = default;
  ScalarTable(ScalarTable&& other) noexcept;
  ScalarTable& operator=(ScalarTable&& other) noexcept;
  ~ScalarTable() override = default;

  void DESTROY() override;

  // Finds or inserts `key`. May grow the table; indices never change.
  void ADD(Element key, int32_t* index = nullptr, bool* is_new = nullptr);
  // The key stored under `index`; Element{} for an index outside 1..FILLED.
  Element GET(int32_t index) const;
  // The key's index; -2 when the search meets an empty slot, -1 when every
  // probe meets another key or the table has fewer than 2 slots.
  int32_t GETINDEX(Element key) const;
  void WRITETABLE(std::string_view file_name) const override;

  void ADD(const TableKey& key, int32_t* index = nullptr, bool* is_new = nullptr) override;
  void GET(int32_t index, TableKey& key) const override;
  int32_t GETINDEX(const TableKey& key) const override;

  // The key store, the key of index i at [i - 1].
  const std::vector<Element>& stored() const { return STORED; }

 private:
  // Rebuilds the table at 1.5 times its size, every key under its index.
  void INCREASE_SIZE();
  // ADD of a key known to differ from every stored one (growth).
  void add_new(Element key);

  std::vector<Element> STORED;
};

}  // namespace torvalen
