/*
 * Defines the integer-vector table. Each key is KEYLEN integers, stored as column i, elements (i -
 * 1) x KEYLEN onward of STORED. The shared probing of TABLEABSTRAT_T receives lambdas that hash a
 * key with HASHINT32, compare it with a column element by element and copy it into a column. A key
 * of any other length is rejected before probing, and growth rebuilds the table larger and moves
 * it over this one.
 */
#include "tables/table_arr_int32.h"

#include <algorithm>
#include <new>

#include "tables/modhashfun.h"
#include "tables/table_dump.h"

namespace torvalen {

TABLE_ARRINT32_T::TABLE_ARRINT32_T(int32_t keylen, std::optional<int32_t> capacity)
    : TABLEABSTRAT_T(capacity.value_or(kDefaultCapacity)), KEYLEN(std::max(keylen, 0)) {
  try {
    STORED.assign(static_cast<size_t>(KEYLEN) * static_cast<size_t>(SIZE), 0);
    // zeros_ is what GET answers for an index with no key, so the answer always has KEYLEN
    // elements.
    zeros_.assign(static_cast<size_t>(KEYLEN), 0);
  } catch (const std::bad_alloc&) {
    stop_no_memory();
  }
}

TABLE_ARRINT32_T::TABLE_ARRINT32_T(TABLE_ARRINT32_T&& other) noexcept
    : TABLEABSTRAT_T(std::move(other)),
      KEYLEN(std::exchange(other.KEYLEN, 0)),
      STORED(std::exchange(other.STORED, {})),
      zeros_(std::exchange(other.zeros_, {})) {}

TABLE_ARRINT32_T& TABLE_ARRINT32_T::operator=(TABLE_ARRINT32_T&& other) noexcept {
  TABLEABSTRAT_T::operator=(std::move(other));
  KEYLEN = std::exchange(other.KEYLEN, 0);
  STORED = std::exchange(other.STORED, {});
  zeros_ = std::exchange(other.zeros_, {});
  return *this;
}

void TABLE_ARRINT32_T::DESTROY() {
  DESTROY_TABLEABSTRACT_T();
  STORED = {};
}

std::span<const int32_t> TABLE_ARRINT32_T::column(int32_t i) const {
  // For example, with KEYLEN 3, index 2 covers STORED elements 3 to 5; the span points into STORED
  // and is valid only until the next growth.
  return std::span<const int32_t>(STORED).subspan(
      static_cast<size_t>(i - 1) * static_cast<size_t>(KEYLEN), static_cast<size_t>(KEYLEN));
}

void TABLE_ARRINT32_T::ADD(std::span<const int32_t> C, int32_t* index, bool* is_new) {
  // A wrong-length key returns before the load test, so it never makes the table grow.
  if (C.size() != static_cast<size_t>(KEYLEN)) {
    if (index != nullptr) *index = -1;
    if (is_new != nullptr) *is_new = false;
    return;
  }
  // A key read from this table's own store would not survive growth.
  std::vector<int32_t> own_copy;
  if (!C.empty() && lies_in(C.data(), STORED)) {
    own_copy.assign(C.begin(), C.end());
    // After the reassignment every lambda below captures a span over the copy instead of over
    // STORED.
    C = own_copy;
  }
  add_key([C](int32_t initval) { return HASHINT32(C, initval); },
          [this, C](int32_t stored) { return std::ranges::equal(column(stored), C); },
          [this, C](int32_t i) {
            std::ranges::copy(C, STORED.begin() + static_cast<ptrdiff_t>(i - 1) * KEYLEN);
          },
          [this] { INCREASE_SIZE(); }, index, is_new);
}

void TABLE_ARRINT32_T::add_new(std::span<const int32_t> C) {
  // Used only during growth, where every key is distinct, so no comparison is needed and no
  // outputs are written.
  add_key([C](int32_t initval) { return HASHINT32(C, initval); },
          [](int32_t) { return false; },
          [this, C](int32_t i) {
            std::ranges::copy(C, STORED.begin() + static_cast<ptrdiff_t>(i - 1) * KEYLEN);
          },
          [this] { INCREASE_SIZE(); }, nullptr, nullptr);
}

void TABLE_ARRINT32_T::INCREASE_SIZE() {
  TABLE_ARRINT32_T grown(KEYLEN, grown_capacity());
  const int32_t filled = FILLED;
  // Each column(i) points into this table's STORED, which stays in place until the move below;
  // re-adding in index order gives every key its old index.
  for (int32_t i = 1; i <= filled; ++i) grown.add_new(column(i));
  *this = std::move(grown);
}

std::vector<int32_t> TABLE_ARRINT32_T::GET(int32_t index) const {
  // Indices 0, negative indices and those above FILLED give KEYLEN zeros.
  if (index < 1 || index > FILLED) return zeros_;
  const std::span<const int32_t> key = column(index);
  return std::vector<int32_t>(key.begin(), key.end());
}

int32_t TABLE_ARRINT32_T::GETINDEX(std::span<const int32_t> C) const {
  if (C.size() != static_cast<size_t>(KEYLEN)) return -1;
  const ProbeEnd end =
      probe_series([C](int32_t initval) { return HASHINT32(C, initval); },
                   [this, C](int32_t stored) { return std::ranges::equal(column(stored), C); });
  // An empty end and an exhausted series both give -1, unlike the scalar table's -2 for an empty
  // end.
  if (end.slot == 0 || end.empty) return -1;
  return ID[static_cast<size_t>(end.slot) - 1];
}

void TABLE_ARRINT32_T::ADD(const TableKey& key, int32_t* index, bool* is_new) {
  if (const auto* vector = key.get_if<std::span<const int32_t>>()) {
    ADD(*vector, index, is_new);
    return;
  }
  if (index != nullptr) *index = -1;
  if (is_new != nullptr) *is_new = false;
}

void TABLE_ARRINT32_T::GET(int32_t index, TableKey& key) const {
  // The TableKey holds a span into STORED or zeros_, not a copy.
  key = TableKey(index < 1 || index > FILLED ? std::span<const int32_t>(zeros_) : column(index));
}

int32_t TABLE_ARRINT32_T::GETINDEX(const TableKey& key) const {
  if (const auto* vector = key.get_if<std::span<const int32_t>>()) return GETINDEX(*vector);
  return -1;
}

void TABLE_ARRINT32_T::WRITETABLE(std::string_view file_name) const {
  write_table_dump(file_name, "(i10,*(1x,g0))", FILLED,
                   [this](int32_t i, std::vector<LineItem>& items) {
                     // Each dump line for index i carries the KEYLEN elements of its column, in
                     // order.
                     for (const int32_t element : column(i)) items.emplace_back(element);
                   });
}

}  // namespace torvalen
