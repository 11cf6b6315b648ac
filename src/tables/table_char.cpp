#include "tables/table_char.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "tables/modhashfun.h"
#include "tables/table_dump.h"

namespace torvalen {

namespace {

// A slot word: the ID entry below, the fingerprint above.
uint64_t slot_word(int32_t index, uint32_t fingerprint) {
  return static_cast<uint32_t>(index) | (uint64_t{fingerprint} << 32);
}
int32_t index_of(uint64_t word) { return static_cast<int32_t>(static_cast<uint32_t>(word)); }
uint32_t fingerprint_of(uint64_t word) { return static_cast<uint32_t>(word >> 32); }

}  // namespace

TABLECHAR_T::TABLECHAR_T(int32_t keylen, std::optional<int32_t> capacity)
    : TABLEABSTRAT_T(capacity.value_or(kDefaultCapacity), OwnSlotArray{}),
      KEYLEN(std::max(keylen, 0)),
      STORED(KEYLEN) {
  try {
    SLOTWORDS.assign(static_cast<size_t>(SIZE), 0);
    blanks_.assign(static_cast<size_t>(KEYLEN), ' ');
  } catch (const std::bad_alloc&) {
    stop_no_memory();
  }
}

TABLECHAR_T::TABLECHAR_T(TABLECHAR_T&& other) noexcept
    : TABLEABSTRAT_T(std::move(other)),
      KEYLEN(std::exchange(other.KEYLEN, 0)),
      STORED(std::exchange(other.STORED, {})),
      SLOTWORDS(std::exchange(other.SLOTWORDS, {})),
      blanks_(std::exchange(other.blanks_, {})) {}

TABLECHAR_T& TABLECHAR_T::operator=(TABLECHAR_T&& other) noexcept {
  TABLEABSTRAT_T::operator=(std::move(other));
  KEYLEN = std::exchange(other.KEYLEN, 0);
  STORED = std::exchange(other.STORED, {});
  SLOTWORDS = std::exchange(other.SLOTWORDS, {});
  blanks_ = std::exchange(other.blanks_, {});
  return *this;
}

void TABLECHAR_T::DESTROY() {
  DESTROY_TABLEABSTRACT_T();
  STORED = {};
}

void TABLECHAR_T::DESTROY_TABLEABSTRACT_T() {
  TABLEABSTRAT_T::DESTROY_TABLEABSTRACT_T();
  SLOTWORDS = {};
}

std::string_view TABLECHAR_T::cut(std::string_view key) const {
  const std::string_view within = key.substr(0, std::min(key.size(), static_cast<size_t>(KEYLEN)));
  return within.substr(0, length_without_trailing_blanks(within));
}

bool TABLECHAR_T::stored_equals(int32_t index, const PreparedKey& key) const {
  const char* entry = STORED.entry(index);
  const std::string_view text = key.text();
  if (!text.empty() && std::memcmp(entry, text.data(), text.size()) != 0) return false;
  const size_t rest = static_cast<size_t>(KEYLEN) - text.size();
  return rest == 0 || std::memcmp(entry + text.size(), blanks_.data(), rest) == 0;
}

// The probe sequence as every kind walks it: probe i hashes the key with i
// plus the slot of the probe before (305419895 before the first), at most
// min(SIZE, 5000) - 1 probes. Probe 1 starts from the default start value,
// so its hash is the one the key already carries.
template <bool kMatch>
TABLEABSTRAT_T::ProbeEnd TABLECHAR_T::probe_series(const PreparedKey& key) const {
  const int32_t probes = std::min(SIZE, 5000) - 1;
  const uint32_t mask = static_cast<uint32_t>(SIZE) - 1u;
  const uint64_t* words = SLOTWORDS.data();
  uint32_t position = static_cast<uint32_t>(kProbeStart);
  for (int32_t i = 1; i <= probes; ++i) {
    const uint32_t h = i == 1 ? key.first() : key.hash(static_cast<uint32_t>(i) + position);
    position = (h & mask) + 1u;
    const uint64_t word = words[position - 1];
    if (word == 0) return {static_cast<int32_t>(position), true};
    if constexpr (kMatch) {
      if (fingerprint_of(word) == key.first() && stored_equals(index_of(word), key)) {
        return {static_cast<int32_t>(position), false};
      }
    }
  }
  return {0, false};
}

void TABLECHAR_T::ADD(std::string_view key, int32_t* index, bool* is_new) {
  ADD(prepare(key), index, is_new);
}

void TABLECHAR_T::ADD(const PreparedKey& key, int32_t* index, bool* is_new) {
  // STORED never moves a key, so a key read from it stays valid through
  // growth and through the store of a new entry.
  if (load_exceeded()) INCREASE_SIZE();
  for (int series = 1; series <= 2; ++series) {
    const ProbeEnd end = probe_series<true>(key);
    if (end.slot != 0) {
      uint64_t& word = SLOTWORDS[static_cast<size_t>(end.slot) - 1];
      if (end.empty) {
        ++FILLED;
        word = slot_word(FILLED, key.first());
        STORED.append(key.text());
      }
      if (index != nullptr) *index = index_of(word);
      if (is_new != nullptr) *is_new = end.empty;
      return;
    }
    if (series == 1) INCREASE_SIZE();
  }
  stop_too_many_collisions();
}

std::string_view TABLECHAR_T::stored_key(int32_t index) const {
  return cut(std::string_view(STORED.entry(index), static_cast<size_t>(KEYLEN)));
}

void TABLECHAR_T::add_stored(int32_t index, uint32_t first) {
  // Most keys find their first slot empty, and the first slot needs only
  // the fingerprint: the key's text is read when a later probe is needed.
  if (!load_exceeded() && SIZE >= 2) {
    uint64_t& word = SLOTWORDS[first & (static_cast<uint32_t>(SIZE) - 1u)];
    if (word == 0) {
      word = slot_word(++FILLED, first);
      return;
    }
  }
  const PreparedKey probe(stored_key(index), first);
  if (load_exceeded()) INCREASE_SIZE();
  for (int series = 1; series <= 2; ++series) {
    const ProbeEnd end = probe_series<false>(probe);
    if (end.slot != 0) {
      ++FILLED;
      SLOTWORDS[static_cast<size_t>(end.slot) - 1] = slot_word(FILLED, probe.first());
      return;
    }
    if (series == 1) INCREASE_SIZE();
  }
  stop_too_many_collisions();
}

// The table grows as if rebuilt from scratch: a table of the grown size
// receives the keys 1..FILLED in index order by ordinary ADDs (which may
// grow it again), so every key lands where that rebuild puts it. The keys
// stay where they are; only the slot words are made anew, and the keys'
// first hashes come from the old words' fingerprints instead of hashing
// every key again. The first slot of a key some keys ahead is asked for
// early, so that the random reads of the new words overlap.
void TABLECHAR_T::INCREASE_SIZE() {
  const int32_t size = size_for_capacity(grown_capacity());
  const int32_t filled = FILLED;
  std::vector<uint32_t> firsts;
  decltype(SLOTWORDS) grown;
  try {
    firsts.resize(static_cast<size_t>(filled) + 1);
    for (const uint64_t word : SLOTWORDS) {
      if (word != 0) firsts[static_cast<size_t>(index_of(word))] = fingerprint_of(word);
    }
    SLOTWORDS = {};  // released before the grown words are made
    grown.assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    stop_no_memory();
  }
  SLOTWORDS = std::move(grown);
  SIZE = size;
  FILLED = 0;

  constexpr int32_t kAhead = 16;
  for (int32_t i = 1; i <= filled; ++i) {
    if (i + kAhead <= filled && SIZE >= 2) {
      const uint32_t ahead = firsts[static_cast<size_t>(i + kAhead)];
      __builtin_prefetch(SLOTWORDS.data() + (ahead & (static_cast<uint32_t>(SIZE) - 1u)), 1);
    }
    add_stored(i, firsts[static_cast<size_t>(i)]);
  }
}

// The probe positions depend only on the key and SIZE, never on what the
// slots hold, so the first two can be worked out and asked for long before
// the lookup. Most keys are settled by them.
void TABLECHAR_T::prefetch_slot(PreparedKey& key) const {
  if (SIZE < 2) return;
  const uint32_t mask = static_cast<uint32_t>(SIZE) - 1u;
  const uint32_t first = key.first() & mask;
  __builtin_prefetch(SLOTWORDS.data() + first);
  if (SIZE < 3) return;  // a single probe per series
  const uint32_t second = key.hash_and_keep(2u + first + 1u) & mask;
  __builtin_prefetch(SLOTWORDS.data() + second);
}

void TABLECHAR_T::prefetch_stored(PreparedKey& key) const {
  if (SIZE < 2) return;
  const uint32_t mask = static_cast<uint32_t>(SIZE) - 1u;
  const auto other_key = [&key](uint64_t word) {
    return word != 0 && fingerprint_of(word) != key.first();
  };
  uint32_t position = (key.first() & mask) + 1u;  // slot of probe 1
  uint64_t word = SLOTWORDS[position - 1];
  if (other_key(word) && SIZE >= 4) {  // tables of 4 slots and more probe 3 times and more
    position = (key.hash(2u + position) & mask) + 1u;
    word = SLOTWORDS[position - 1];
    if (other_key(word)) {
      __builtin_prefetch(SLOTWORDS.data() + (key.hash_and_keep(3u + position) & mask));
      return;
    }
  }
  if (word == 0 || fingerprint_of(word) != key.first() || KEYLEN == 0) return;
  const char* entry = STORED.entry(index_of(word));
  __builtin_prefetch(entry);
  __builtin_prefetch(entry + KEYLEN - 1);
}

std::string_view TABLECHAR_T::GET(int32_t index) const {
  if (index < 1 || index > FILLED) return blanks_;
  return std::string_view(STORED.entry(index), static_cast<size_t>(KEYLEN));
}

int32_t TABLECHAR_T::GETINDEX(std::string_view key) const { return GETINDEX(prepare(key)); }

int32_t TABLECHAR_T::GETINDEX(const PreparedKey& key) const {
  const ProbeEnd end = probe_series<true>(key);
  if (end.slot == 0) return -1;
  if (end.empty) return -2;
  return index_of(SLOTWORDS[static_cast<size_t>(end.slot) - 1]);
}

std::vector<int32_t> TABLECHAR_T::slots() const {
  std::vector<int32_t> ID(SLOTWORDS.size());
  for (size_t p = 0; p < SLOTWORDS.size(); ++p) ID[p] = index_of(SLOTWORDS[p]);
  return ID;
}

size_t TABLECHAR_T::memory_bytes() const {
  return SLOTWORDS.capacity() * sizeof(uint64_t) + STORED.memory_bytes() + blanks_.capacity();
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
