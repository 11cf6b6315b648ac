/*
 * Implements the real-keyed table on top of the abstract table's slots. STORED holds the keys by
 * index, and ID maps each slot to its index. ADD and GETINDEX probe with HASHREAL32_SCAL and match
 * stored keys with float ==. Growth builds a larger table and replays the keys in index order
 * through add_new, which never compares keys, so every index survives: each NaN and both zeros
 * included. The TableKey overloads accept only float keys.
 */
#include "tables/table_real32.h"

#include <new>

#include "tables/modhashfun.h"
#include "tables/table_dump.h"

namespace torvalen {

TABLEREAL32_T::TABLEREAL32_T(std::optional<int32_t> capacity)
    : TABLEABSTRAT_T(capacity.value_or(kDefaultCapacity)) {
  try {
    // One entry per slot, all +0.0; GET hides every entry past FILLED.
    STORED.assign(static_cast<size_t>(SIZE), 0.0f);
  } catch (const std::bad_alloc&) {
    // A failed allocation goes to stop_no_memory instead of propagating.
    stop_no_memory();
  }
}

TABLEREAL32_T::TABLEREAL32_T(TABLEREAL32_T&& other) noexcept
    : TABLEABSTRAT_T(std::move(other)), STORED(std::exchange(other.STORED, {})) {}

TABLEREAL32_T& TABLEREAL32_T::operator=(TABLEREAL32_T&& other) noexcept {
  TABLEABSTRAT_T::operator=(std::move(other));
  STORED = std::exchange(other.STORED, {});
  return *this;
}

void TABLEREAL32_T::DESTROY() {
  DESTROY_TABLEABSTRACT_T();
  STORED = {};
}

void TABLEREAL32_T::ADD(float key, int32_t* index, bool* is_new) {
  // The callbacks hash for each probe's initval, test a stored index against the key, write the
  // key at a new index, and grow when add_key asks.
  add_key([key](int32_t initval) { return HASHREAL32_SCAL(key, initval); },
          [this, key](int32_t stored) { return STORED[static_cast<size_t>(stored) - 1] == key; },
          [this, key](int32_t i) { STORED[static_cast<size_t>(i) - 1] = key; },
          [this] { INCREASE_SIZE(); }, index, is_new);
}

void TABLEREAL32_T::add_new(float key) {
  add_key([key](int32_t initval) { return HASHREAL32_SCAL(key, initval); },
          [](int32_t) { return false; },
          [this, key](int32_t i) { STORED[static_cast<size_t>(i) - 1] = key; },
          [this] { INCREASE_SIZE(); }, nullptr, nullptr);
}

void TABLEREAL32_T::INCREASE_SIZE() {
  TABLEREAL32_T grown(grown_capacity());
  const int32_t filled = FILLED;
  // Replaying in index order gives key i index i again in the grown table.
  for (int32_t i = 1; i <= filled; ++i) grown.add_new(STORED[static_cast<size_t>(i) - 1]);
  *this = std::move(grown);
}

float TABLEREAL32_T::GET(int32_t index) const {
  // Outside 1..FILLED the result is +0.0.
  if (index < 1 || index > FILLED) return 0.0f;
  return STORED[static_cast<size_t>(index) - 1];
}

int32_t TABLEREAL32_T::GETINDEX(float key) const {
  const ProbeEnd end = probe_series(
      [key](int32_t initval) { return HASHREAL32_SCAL(key, initval); },
      [this, key](int32_t stored) { return STORED[static_cast<size_t>(stored) - 1] == key; });
  // Slot 0 means the probes ended without a slot (-1); an empty slot means the key is absent (-2).
  if (end.slot == 0) return -1;
  if (end.empty) return -2;
  // ID maps the found slot to the key's index.
  return ID[static_cast<size_t>(end.slot) - 1];
}

void TABLEREAL32_T::ADD(const TableKey& key, int32_t* index, bool* is_new) {
  if (const auto* value = key.get_if<float>()) {
    ADD(*value, index, is_new);
    return;
  }
  // A key of another kind is not stored: index -1 and is_new false.
  if (index != nullptr) *index = -1;
  if (is_new != nullptr) *is_new = false;
}

void TABLEREAL32_T::GET(int32_t index, TableKey& key) const { key = TableKey(GET(index)); }

int32_t TABLEREAL32_T::GETINDEX(const TableKey& key) const {
  if (const auto* value = key.get_if<float>()) return GETINDEX(*value);
  return -1;
}

void TABLEREAL32_T::WRITETABLE(std::string_view file_name) const {
  // The format puts the index in 10 columns, then a blank, then the key in general form.
  write_table_dump(file_name, "(i10,1x,g0)", FILLED,
                   [this](int32_t i, std::vector<LineItem>& items) { items.emplace_back(static_cast<double>(GET(i))); });
}

}  // namespace torvalen
