// The table of 32-bit integer keys: every distinct integer gets a stable
// index 1, 2, 3, ... in insertion order.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "tables/table_abstract.h"

namespace torvalen {

// Integer keys, compared by value. STORED[i - 1] is the key with index i;
// entries above FILLED are 0.
class TABLEINT32_T final : public TABLEABSTRAT_T {
 public:
  // Declared, not constructed: no keys, no slots.
  TABLEINT32_T() = default;
  // An empty table of ROUNDINGUPPOWER2(capacity) slots (8192 without one).
  explicit TABLEINT32_T(std::optional<int32_t> capacity);
  TABLEINT32_T(const TABLEINT32_T&) = default;
  TABLEINT32_T& operator=(const TABLEINT32_T&) = default;
  TABLEINT32_T(TABLEINT32_T&& other) noexcept;
  TABLEINT32_T& operator=(TABLEINT32_T&& other) noexcept;
  ~TABLEINT32_T() override = default;

  void DESTROY() override;

  // Finds or inserts `key`. May grow the table; indices never change.
  void ADD(int32_t key, int32_t* index = nullptr, bool* is_new = nullptr);
  // The key stored under `index`; 0 for an index outside 1..FILLED.
  int32_t GET(int32_t index) const;
  // The key's index; -2 when the search meets an empty slot, -1 when every
  // probe meets another key or the table has fewer than 2 slots.
  int32_t GETINDEX(int32_t key) const;
  void WRITETABLE(std::string_view file_name) const override;

  void ADD(const TableKey& key, int32_t* index = nullptr, bool* is_new = nullptr) override;
  void GET(int32_t index, TableKey& key) const override;
  int32_t GETINDEX(const TableKey& key) const override;

  // The key store, the key of index i at [i - 1].
  const std::vector<int32_t>& stored() const { return STORED; }

 private:
  // Rebuilds the table at 1.5 times its size, every key under its index.
  void INCREASE_SIZE();
  // ADD of a key known to differ from every stored one (growth).
  void add_new(int32_t key);

  std::vector<int32_t> STORED;
};

// A new integer-keyed table, as the constructor above builds it.
inline TABLEINT32_T CONSTRUCTOR_TABLEINT32_T(std::optional<int32_t> capacity = std::nullopt) {
  return TABLEINT32_T(capacity);
}

}  // namespace torvalen
