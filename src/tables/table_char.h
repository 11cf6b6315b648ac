// The text-keyed table: every distinct text key of KEYLEN characters gets a
// stable index 1, 2, 3, ... in insertion order (the program's ID table).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/table_abstract.h"

namespace torvalen {

// Text keys compared with trailing blanks ignored. A key longer than KEYLEN
// is cut to KEYLEN before it is hashed or compared, so it is found again.
// STORED holds SIZE entries of KEYLEN characters back to back; entry i (from
// 1) is the key with index i, blank-filled, and unused entries are blank.
class TABLECHAR_T final : public TABLEABSTRAT_T {
 public:
  // Declared, not constructed: no keys, no slots.
  TABLECHAR_T() = default;
  // An empty table for keys of `keylen` characters with
  // ROUNDINGUPPOWER2(capacity) slots (8192 without a capacity).
  explicit TABLECHAR_T(int32_t keylen, std::optional<int32_t> capacity = std::nullopt);
  TABLECHAR_T(const TABLECHAR_T&) = default;
  TABLECHAR_T& operator=(const TABLECHAR_T&) = default;
  TABLECHAR_T(TABLECHAR_T&& other) noexcept;
  TABLECHAR_T& operator=(TABLECHAR_T&& other) noexcept;
  ~TABLECHAR_T() override = default;

  void DESTROY() override;

  // Finds or inserts `key`. May grow the table; indices never change.
  void ADD(std::string_view key, int32_t* index = nullptr, bool* is_new = nullptr);
  // The KEYLEN characters stored under `index`, trailing blanks included;
  // blanks for an index outside 1..FILLED. Valid until the next ADD.
  std::string_view GET(int32_t index) const;
  // The key's index; -2 when the search meets an empty slot, -1 when every
  // probe meets another key or the table has fewer than 2 slots.
  int32_t GETINDEX(std::string_view key) const;
  void WRITETABLE(std::string_view file_name) const override;

  void ADD(const TableKey& key, int32_t* index = nullptr, bool* is_new = nullptr) override;
  void GET(int32_t index, TableKey& key) const override;
  int32_t GETINDEX(const TableKey& key) const override;

  int32_t keylen() const { return KEYLEN; }

 private:
  // The key as it is stored and hashed: cut to KEYLEN, trailing blanks off.
  std::string_view cut(std::string_view key) const;
  // Where STORED entry `index` (1..SIZE) begins.
  size_t offset(int32_t index) const;
  // Whether STORED entry `index` equals the cut key `key`.
  bool stored_equals(int32_t index, std::string_view key) const;
  // Writes the cut key `key` as STORED entry `index`.
  void store(int32_t index, std::string_view key);
  // Rebuilds the table at 1.5 times its size, every key under its index.
  void INCREASE_SIZE();
  // ADD of a key known to differ from every stored one (growth).
  void add_new(std::string_view key);

  int32_t KEYLEN = 0;
  std::vector<char> STORED;
  std::string blanks_;  // KEYLEN blanks, the key of an index out of range
};

// A new text-keyed table, as the constructor above builds it.
inline TABLECHAR_T CONSTRUCTOR_TABLECHAR_T(int32_t keylen,
                                           std::optional<int32_t> capacity = std::nullopt) {
  return TABLECHAR_T(keylen, capacity);
}

}  // namespace torvalen
