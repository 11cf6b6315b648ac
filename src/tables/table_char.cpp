#include "tables/table_char.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tables/modhashfun.h"
#include "tables/table_dump.h"

namespace torvalen {

TABLECHAR_T::TABLECHAR_T(int32_t keylen, std::optional<int32_t> capacity)
    : TABLEABSTRAT_T(capacity.value_or(kDefaultCapacity)), KEYLEN(std::max(keylen, 0)) {
  try {
    STORED.assign(static_cast<size_t>(KEYLEN) * static_cast<size_t>(SIZE), ' ');
    blanks_.assign(static_cast<size_t>(KEYLEN), ' ');
  } catch (const std::bad_alloc&) {
    stop_no_memory();
  }
}

TABLECHAR_T::TABLECHAR_T(TABLECHAR_T&& other) noexcept
    : TABLEABSTRAT_T(std::move(other)),
      KEYLEN(std::exchange(other.KEYLEN, 0)),
      STORED(std::exchange(other.STORED, {})),
      blanks_(std::exchange(other.blanks_, {})) {}

TABLECHAR_T& TABLECHAR_T::operator=(TABLECHAR_T&& other) noexcept {
  TABLEABSTRAT_T::operator=(std::move(other));
  KEYLEN = std::exchange(other.KEYLEN, 0);
  STORED = std::exchange(other.STORED, {});
  blanks_ = std::exchange(other.blanks_, {});
  return *this;
}

void TABLECHAR_T::DESTROY() {
  DESTROY_TABLEABSTRACT_T();
  STORED = {};
}

std::string_view TABLECHAR_T::cut(std::string_view key) const {
  const std::string_view within = key.substr(0, std::min(key.size(), static_cast<size_t>(KEYLEN)));
  return within.substr(0, length_without_trailing_blanks(within));
}

size_t TABLECHAR_T::offset(int32_t index) const {
  return static_cast<size_t>(index - 1) * static_cast<size_t>(KEYLEN);
}

bool TABLECHAR_T::stored_equals(int32_t index, std::string_view key) const {
  const char* entry = STORED.data() + offset(index);
  if (!key.empty() && std::memcmp(entry, key.data(), key.size()) != 0) return false;
  for (size_t c = key.size(); c < static_cast<size_t>(KEYLEN); ++c) {
    if (entry[c] != ' ') return false;
  }
  return true;
}

void TABLECHAR_T::store(int32_t index, std::string_view key) {
  // The entry is blank from construction; only the key's characters change.
  if (!key.empty()) std::memcpy(STORED.data() + offset(index), key.data(), key.size());
}

void TABLECHAR_T::ADD(std::string_view key, int32_t* index, bool* is_new) {
  std::string_view k = cut(key);
  // A key read from this table's own store would not survive growth.
  std::string own_copy;
  if (!k.empty() && lies_in(k.data(), STORED)) {
    own_copy.assign(k);
    k = own_copy;
  }
  add_key([k](int32_t initval) { return HASHCHAR(k, initval); },
          [this, k](int32_t stored) { return stored_equals(stored, k); },
          [this, k](int32_t i) { store(i, k); },
          [this] { INCREASE_SIZE(); }, index, is_new);
}

void TABLECHAR_T::add_new(std::string_view key) {
  add_key([key](int32_t initval) { return HASHCHAR(key, initval); },
          [](int32_t) { return false; },
          [this, key](int32_t i) { store(i, key); },
          [this] { INCREASE_SIZE(); }, nullptr, nullptr);
}

void TABLECHAR_T::INCREASE_SIZE() {
  TABLECHAR_T grown(KEYLEN, grown_capacity());
  const int32_t filled = FILLED;
  for (int32_t i = 1; i <= filled; ++i) grown.add_new(cut(GET(i)));
  *this = std::move(grown);
}

std::string_view TABLECHAR_T::GET(int32_t index) const {
  if (index < 1 || index > FILLED) return blanks_;
  return std::string_view(STORED.data() + offset(index), static_cast<size_t>(KEYLEN));
}

int32_t TABLECHAR_T::GETINDEX(std::string_view key) const {
  const std::string_view k = cut(key);
  const ProbeEnd end = probe_series([k](int32_t initval) { return HASHCHAR(k, initval); },
                                    [this, k](int32_t stored) { return stored_equals(stored, k); });
  if (end.slot == 0) return -1;
  if (end.empty) return -2;
  return ID[static_cast<size_t>(end.slot) - 1];
}

void TABLECHAR_T::ADD(const TableKey& key, int32_t* index, bool* is_new) {
  if (const auto* text = key.get_if<std::string_view>()) {
    ADD(*text, index, is_new);
    return;
  }
  if (index != nullptr) *index = -1;
  if (is_new != nullptr) *is_new = false;
}

void TABLECHAR_T::GET(int32_t index, TableKey& key) const { key = TableKey(GET(index)); }

int32_t TABLECHAR_T::GETINDEX(const TableKey& key) const {
  if (const auto* text = key.get_if<std::string_view>()) return GETINDEX(*text);
  return -1;
}

void TABLECHAR_T::WRITETABLE(std::string_view file_name) const {
  write_table_dump(file_name, "(i10,1x,g0)", FILLED,
                   [this](int32_t i, std::vector<LineItem>& items) { items.emplace_back(GET(i)); });
}

}  // namespace torvalen
