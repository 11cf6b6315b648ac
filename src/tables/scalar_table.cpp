/*
 * Defines the ScalarTable members once for the integer and the real kind, and instantiates both at
 * the end. Each operation hands the shared probing of TABLEABSTRAT_T lambdas that hash the key
 * with Kind::hash, compare it with STORED[index - 1] and write it there. Growth builds a larger
 * table, re-adds every key into it and moves it over this one.
 */
#include "tables/scalar_table.h"

#include <new>

#include "tables/table_dump.h"
#include "tables/table_int32.h"
#include "tables/table_real32.h"

namespace torvalen {

template <class Kind>
ScalarTable<Kind>::ScalarTable(std::optional<int32_t> capacity)
    : TABLEABSTRAT_T(capacity.value_or(kDefaultCapacity)) {
  try {
    // STORED gets one entry per slot, so every index up to SIZE has room; the base constructor has
    // already rounded the capacity to SIZE.
    STORED.assign(static_cast<size_t>(SIZE), Element{});
  } catch (const std::bad_alloc&) {
    stop_no_memory();
  }
}

template <class Kind>
ScalarTable<Kind>::ScalarTable(ScalarTable&& other) noexcept
    : TABLEABSTRAT_T(std::move(other)), STORED(std::exchange(other.STORED, {})) {}

template <class Kind>
ScalarTable<Kind>& ScalarTable<Kind>::operator=(ScalarTable&& other) noexcept {
  TABLEABSTRAT_T::operator=(std::move(other));
  STORED = std::exchange(other.STORED, {});
  return *this;
}

template <class Kind>
void ScalarTable<Kind>::DESTROY() {
  DESTROY_TABLEABSTRACT_T();
  STORED = {};
}

template <class Kind>
void ScalarTable<Kind>::ADD(Element key, int32_t* index, bool* is_new) {
  // The lambdas capture the key by value, so it stays valid when INCREASE_SIZE replaces STORED
  // partway through the call.
  add_key([key](int32_t initval) { return Kind::hash(key, initval); },
          [this, key](int32_t stored) { return STORED[static_cast<size_t>(stored) - 1] == key; },
          [this, key](int32_t i) { STORED[static_cast<size_t>(i) - 1] = key; },
          [this] { INCREASE_SIZE(); }, index, is_new);
}

template <class Kind>
void ScalarTable<Kind>::add_new(Element key) {
  // The key is known to differ from every stored one, so matches always answers false and the
  // first empty slot of a series takes it.
  add_key([key](int32_t initval) { return Kind::hash(key, initval); },
          [](int32_t) { return false; },
          [this, key](int32_t i) { STORED[static_cast<size_t>(i) - 1] = key; },
          [this] { INCREASE_SIZE(); }, nullptr, nullptr);
}

template <class Kind>
void ScalarTable<Kind>::INCREASE_SIZE() {
  ScalarTable grown(grown_capacity());
  const int32_t filled = FILLED;
  // Keys are re-added in index order, so the key of index i becomes grown's i-th key and keeps
  // index i; the move then replaces FILLED, SIZE, ID and STORED at once.
  for (int32_t i = 1; i <= filled; ++i) grown.add_new(STORED[static_cast<size_t>(i) - 1]);
  *this = std::move(grown);
}

template <class Kind>
typename ScalarTable<Kind>::Element ScalarTable<Kind>::GET(int32_t index) const {
  // Index 0, negative indices and those between FILLED and SIZE all give Element{}.
  if (index < 1 || index > FILLED) return Element{};
  return STORED[static_cast<size_t>(index) - 1];
}

template <class Kind>
int32_t ScalarTable<Kind>::GETINDEX(Element key) const {
  const ProbeEnd end = probe_series(
      [key](int32_t initval) { return Kind::hash(key, initval); },
      [this, key](int32_t stored) { return STORED[static_cast<size_t>(stored) - 1] == key; });
  // Slot 0 means the series ran out of probes, or SIZE below 2 allowed none.
  if (end.slot == 0) return -1;
  if (end.empty) return -2;
  return ID[static_cast<size_t>(end.slot) - 1];
}

template <class Kind>
void ScalarTable<Kind>::ADD(const TableKey& key, int32_t* index, bool* is_new) {
  if (const auto* value = key.get_if<Element>()) {
    ADD(*value, index, is_new);
    return;
  }
  if (index != nullptr) *index = -1;
  if (is_new != nullptr) *is_new = false;
}

template <class Kind>
void ScalarTable<Kind>::GET(int32_t index, TableKey& key) const {
  key = TableKey(GET(index));
}

template <class Kind>
int32_t ScalarTable<Kind>::GETINDEX(const TableKey& key) const {
  if (const auto* value = key.get_if<Element>()) return GETINDEX(*value);
  return -1;
}

template <class Kind>
void ScalarTable<Kind>::WRITETABLE(std::string_view file_name) const {
  write_table_dump(file_name, "(i10,1x,g0)", FILLED,
                   [this](int32_t i, std::vector<LineItem>& items) {
                     items.emplace_back(Kind::dump_value(GET(i)));
                   });
}

// These explicit instantiations give the two kinds the members defined in this file.
template class ScalarTable<Int32ScalarKind>;
template class ScalarTable<Real32ScalarKind>;

}  // namespace torvalen
