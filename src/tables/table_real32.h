// The table of 32-bit real keys: every distinct real gets a stable index
// 1, 2, 3, ... in insertion order.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tables/table_abstract.h"

namespace torvalen {

// Real keys, hashed by their bit pattern and compared as reals: +0.0 equals
// -0.0 (though each takes its own probe path) and a NaN equals nothing, so
// every ADD of a NaN stores it anew. STORED[i - 1] is the key with index i,
// bit for bit; entries above FILLED are +0.0.
class TABLEREAL32_T final : public TABLEABSTRAT_T {
 public:
  // Declared, not constructed: no keys, no slots.
  TABLEREAL32_T() = default;
  // An empty table of ROUNDINGUPPOWER2(capacity) slots (8192 without one).
  explicit TABLEREAL32_T(std::optional<int32_t> capacity);
  TABLEREAL32_T(const TABLEREAL32_T&) = default;
  TABLEREAL32_T& operator=(const TABLEREAL32_T&) = default;
  TABLEREAL32_T(TABLEREAL32_T&& other) noexcept;
  TABLEREAL32_T& operator=(TABLEREAL32_T&& other) noexcept;
  ~TABLEREAL32_T() override = default;

  void DESTROY() override;

  // Finds or inserts `key`. May grow the table; indices never change.
  void ADD(float key, int32_t* index = nullptr, bool* is_new = nullptr);
  // The key stored under `index`; +0.0 for an index outside 1..FILLED.
  float GET(int32_t index) const;
  // The key's index; -2 when the search meets an empty slot, -1 when every
  // probe meets another key or the table has fewer than 2 slots.
  int32_t GETINDEX(float key) const;
  void WRITETABLE(std::string_view file_name) const override;

  void ADD(const TableKey& key, int32_t* index = nullptr, bool* is_new = nullptr) override;
  void GET(int32_t index, TableKey& key) const override;
  int32_t GETINDEX(const TableKey& key) const override;

 private:
  // Rebuilds the table at 1.5 times its size, every key under its index.
  void INCREASE_SIZE();
  // ADD of a key known to differ from every stored one (growth).
  void add_new(float key);

  std::vector<float> STORED;
};

// A new real-keyed table, as the constructor above builds it.
inline TABLEREAL32_T CONSTRUCTOR_TABLEREAL32_T(std::optional<int32_t> capacity = std::nullopt) {
  return TABLEREAL32_T(capacity);
}

}  // namespace torvalen
