// The table of fixed-length vectors of 32-bit reals: every distinct vector
// gets a stable index 1, 2, 3, ... in insertion order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "tables/table_abstract.h"

namespace torvalen {

// Keys of exactly KEYLEN reals, hashed by their bit patterns and compared
// element by element as reals (+0.0 equals -0.0, a NaN equals nothing); a
// key of another length is never stored (ADD: index -1, not new) and never
// found.
// STORED holds SIZE columns of KEYLEN elements back to back; column i (from
// 1) is the key with index i, bit for bit; unused columns are +0.0.
class TABLE_ARRREAL32_T final : public TABLEABSTRAT_T {
 public:
  // Declared, not constructed: no keys, no slots, KEYLEN 0.
  TABLE_ARRREAL32_T() = default;
  // An empty table for keys of `keylen` elements (below 0 taken as 0) with
  // ROUNDINGUPPOWER2(capacity) slots (8192 without a capacity).
  explicit TABLE_ARRREAL32_T(int32_t keylen, std::optional<int32_t> capacity = std::nullopt);
  TABLE_ARRREAL32_T(const TABLE_ARRREAL32_T&) = default;
  TABLE_ARRREAL32_T& operator=(const TABLE_ARRREAL32_T&) = default;
  TABLE_ARRREAL32_T(TABLE_ARRREAL32_T&& other) noexcept;
  TABLE_ARRREAL32_T& operator=(TABLE_ARRREAL32_T&& other) noexcept;
  ~TABLE_ARRREAL32_T() override = default;

  void DESTROY() override;

  // Finds or inserts `C`. May grow the table; indices never change.
  void ADD(std::span<const float> C, int32_t* index = nullptr, bool* is_new = nullptr);
  // A copy of the key stored under `index`; KEYLEN +0.0 for an index
  // outside 1..FILLED.
  std::vector<float> GET(int32_t index) const;
  // The key's index, or -1 whenever it is absent.
  int32_t GETINDEX(std::span<const float> C) const;
  void WRITETABLE(std::string_view file_name) const override;

  void ADD(const TableKey& key, int32_t* index = nullptr, bool* is_new = nullptr) override;
  void GET(int32_t index, TableKey& key) const override;
  int32_t GETINDEX(const TableKey& key) const override;

  int32_t keylen() const { return KEYLEN; }
  // The key store, column i at [(i - 1) * KEYLEN].
  const std::vector<float>& stored() const { return STORED; }

 private:
  // The KEYLEN elements stored under index i (1..SIZE).
  std::span<const float> column(int32_t i) const;
  // Rebuilds the table at 1.5 times its size, every key under its index.
  void INCREASE_SIZE();
  // ADD of a key known to differ from every stored one (growth).
  void add_new(std::span<const float> C);

  int32_t KEYLEN = 0;
  std::vector<float> STORED;
  std::vector<float> zeros_;  // KEYLEN zeros, the key of an index out of range
};

// A new real-vector table, as the constructor above builds it.
inline TABLE_ARRREAL32_T CONSTRUCTOR_TABLE_ARRREAL32_T(int32_t keylen,
                                                     std::optional<int32_t> capacity = std::nullopt) {
  return TABLE_ARRREAL32_T(keylen, capacity);
}

}  // namespace torvalen
