/*
 * Keeps fixed-length vectors of integer or real elements as hash-table keys, each under a stable
 * index, on top of TABLEABSTRAT_T's slots. Keys live in one flat STORED array, column i at (i - 1)
 * * KEYLEN. ADD and add_new hand add_key four callbacks (hash, compare, store, grow); GETINDEX
 * hands probe_series only the first two. When the table must grow, INCREASE_SIZE builds a larger
 * table, reinserts every column through add_new and moves that table over this one, so STORED is
 * replaced.
 */
#include "tables/vector_table.h"

#include <algorithm>
#include <new>

#include "tables/table_arr_int32.h"
#include "tables/table_arr_real32.h"
#include "tables/table_dump.h"

namespace torvalen {

// The base constructor runs first and sets SIZE from the capacity. The key store is then sized to
// it: SIZE columns of KEYLEN elements each, all Element{}.
template <class Kind>
VectorTable<Kind>::VectorTable(int32_t keylen, std::optional<int32_t> capacity)
    : TABLEABSTRAT_T(capacity.value_or(kDefaultCapacity)), KEYLEN(std::max(keylen, 0)) {
  try {
    STORED.assign(static_cast<size_t>(KEYLEN) * static_cast<size_t>(SIZE), Element{});
    zeros_.assign(static_cast<size_t>(KEYLEN), Element{});
  } catch (const std::bad_alloc&) {
    // Allocation failure goes to stop_no_memory rather than leaving the exception to the caller.
    stop_no_memory();
  }
}

// The moved-from table is left with KEYLEN 0 and empty stores.
template <class Kind>
VectorTable<Kind>::VectorTable(VectorTable&& other) noexcept
    : TABLEABSTRAT_T(std::move(other)),
      KEYLEN(std::exchange(other.KEYLEN, 0)),
      STORED(std::exchange(other.STORED, {})),
      zeros_(std::exchange(other.zeros_, {})) {}

// Assigns the base part first, then takes KEYLEN and both stores, resetting them in `other` as the
// move constructor does.
template <class Kind>
VectorTable<Kind>& VectorTable<Kind>::operator=(VectorTable&& other) noexcept {
  TABLEABSTRAT_T::operator=(std::move(other));
  KEYLEN = std::exchange(other.KEYLEN, 0);
  STORED = std::exchange(other.STORED, {});
  zeros_ = std::exchange(other.zeros_, {});
  return *this;
}

// zeros_ stays, so GET of an index out of range still returns KEYLEN zeros.
template <class Kind>
void VectorTable<Kind>::DESTROY() {
  DESTROY_TABLEABSTRACT_T();
  STORED = {};
}

// No range check: i must lie in 1..SIZE. With KEYLEN 3, column 2 is STORED[3..5].
template <class Kind>
std::span<const typename VectorTable<Kind>::Element> VectorTable<Kind>::column(int32_t i) const {
  return std::span<const Element>(STORED).subspan(
      static_cast<size_t>(i - 1) * static_cast<size_t>(KEYLEN), static_cast<size_t>(KEYLEN));
}

template <class Kind>
void VectorTable<Kind>::ADD(std::span<const Element> C, int32_t* index, bool* is_new) {
  // A key of the wrong length is refused before any hashing or probing.
  if (C.size() != static_cast<size_t>(KEYLEN)) {
    if (index != nullptr) *index = -1;
    if (is_new != nullptr) *is_new = false;
    return;
  }
  // A key read from this table's own store would not survive growth.
  std::vector<Element> own_copy;
  // Growth replaces STORED, so a span into it would dangle halfway through ADD; the key is copied
  // out first.
  if (!C.empty() && lies_in(C.data(), STORED)) {
    own_copy.assign(C.begin(), C.end());
    C = own_copy;
  }
  add_key([C](int32_t initval) { return Kind::hash(C, initval); },
          [this, C](int32_t stored) { return std::ranges::equal(column(stored), C); },
          [this, C](int32_t i) {
            std::ranges::copy(C, STORED.begin() + static_cast<ptrdiff_t>(i - 1) * KEYLEN);
          },
          [this] { INCREASE_SIZE(); }, index, is_new);
}

// The compare callback always returns false, so no stored key is ever read while placing C.
template <class Kind>
void VectorTable<Kind>::add_new(std::span<const Element> C) {
  add_key([C](int32_t initval) { return Kind::hash(C, initval); }, [](int32_t) { return false; },
          [this, C](int32_t i) {
            std::ranges::copy(C, STORED.begin() + static_cast<ptrdiff_t>(i - 1) * KEYLEN);
          },
          [this] { INCREASE_SIZE(); }, nullptr, nullptr);
}

template <class Kind>
void VectorTable<Kind>::INCREASE_SIZE() {
  // Columns 1..FILLED go into the new table in index order, each through add_new.
  VectorTable grown(KEYLEN, grown_capacity());
  const int32_t filled = FILLED;
  for (int32_t i = 1; i <= filled; ++i) grown.add_new(column(i));
  *this = std::move(grown);
}

template <class Kind>
std::vector<typename VectorTable<Kind>::Element> VectorTable<Kind>::GET(int32_t index) const {
  // Indices below 1 or above FILLED, including 0 and negatives, yield KEYLEN zeros.
  if (index < 1 || index > FILLED) return zeros_;
  const std::span<const Element> key = column(index);
  return std::vector<Element>(key.begin(), key.end());
}

template <class Kind>
int32_t VectorTable<Kind>::GETINDEX(std::span<const Element> C) const {
  if (C.size() != static_cast<size_t>(KEYLEN)) return -1;
  const ProbeEnd end =
      probe_series([C](int32_t initval) { return Kind::hash(C, initval); },
                   [this, C](int32_t stored) { return std::ranges::equal(column(stored), C); });
  // Slot 0 or an empty end slot means the probe found no match. Otherwise ID maps the slot,
  // counted from 1, to the key's index.
  if (end.slot == 0 || end.empty) return -1;
  return ID[static_cast<size_t>(end.slot) - 1];
}

template <class Kind>
void VectorTable<Kind>::ADD(const TableKey& key, int32_t* index, bool* is_new) {
  // Only a TableKey holding a span of this table's Element type is accepted; any other kind gets
  // index -1 and not new.
  if (const auto* vector = key.get_if<std::span<const Element>>()) {
    ADD(*vector, index, is_new);
    return;
  }
  if (index != nullptr) *index = -1;
  if (is_new != nullptr) *is_new = false;
}

template <class Kind>
void VectorTable<Kind>::GET(int32_t index, TableKey& key) const {
  // An out-of-range index gets the zeros_ view, as the other GET does.
  key = TableKey(index < 1 || index > FILLED ? std::span<const Element>(zeros_) : column(index));
}

template <class Kind>
int32_t VectorTable<Kind>::GETINDEX(const TableKey& key) const {
  if (const auto* vector = key.get_if<std::span<const Element>>()) return GETINDEX(*vector);
  return -1;
}

template <class Kind>
void VectorTable<Kind>::WRITETABLE(std::string_view file_name) const {
  // Each line holds the index in ten columns, then every element of its column written through
  // Kind::dump_value.
  write_table_dump(file_name, "(i10,*(1x,g0))", FILLED,
                   [this](int32_t i, std::vector<LineItem>& items) {
                     for (const Element element : column(i)) {
                       items.emplace_back(Kind::dump_value(element));
                     }
                   });
}

// The integer and real tables are the only instantiations, built here.
template class VectorTable<Int32VectorKind>;
template class VectorTable<Real32VectorKind>;

}  // namespace torvalen
