// Speed of the ID table on a pedigree-sized load: ADD and GETINDEX of one
// million distinct 25-character animal IDs, with the table's memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tables/modhashfun.h"
#include "tables/table_char.h"

namespace {

constexpr int32_t kIdLength = 25;
constexpr int32_t kAnimals = 1000000;

// IDs of 25-character fields, back to back as a pedigree file's records
// deliver them one after the other.
class IdList {
 public:
  // IDs shaped like herdbook numbers: country code, twelve digits, then the
  // blanks of the ID field ("DEU000123456789           ").
  IdList(int32_t count, int32_t salt) {
    static const char* const kCountries[] = {"DEU", "NLD", "FRA", "USA",
                                             "CAN", "DNK", "GBR", "ITA"};
    chars_.reserve(static_cast<size_t>(count) * kIdLength);
    for (int32_t i = 0; i < count; ++i) {
      const long long herdbook = 123456789LL + salt * 100000000LL + i * 7LL;
      char id[kIdLength + 1];
      std::snprintf(id, sizeof id, "%s%012lld%10s", kCountries[i % 8], herdbook, "");
      chars_.append(id, kIdLength);
    }
  }
  // The same IDs in a shuffled order, again back to back: as parents turn
  // up in a pedigree, at random in the table but one after the other in
  // the file.
  IdList shuffled(uint32_t seed) const {
    std::vector<size_t> order(size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    IdList copy;
    copy.chars_.reserve(chars_.size());
    for (const size_t i : order) copy.chars_.append((*this)[i]);
    return copy;
  }
  std::string_view operator[](size_t i) const {
    return std::string_view(chars_).substr(i * kIdLength, kIdLength);
  }
  size_t size() const { return chars_.size() / kIdLength; }

 private:
  IdList() = default;
  std::string chars_;
};

const IdList& animal_ids() {
  static const IdList ids(kAnimals, 0);
  return ids;
}

const IdList& animal_ids_shuffled() {
  static const IdList ids = animal_ids().shuffled(42);
  return ids;
}

// IDs of the same shape that are not in the table.
const IdList& absent_ids() {
  static const IdList ids(kAnimals, 1);
  return ids;
}

torvalen::TABLECHAR_T filled_table() {
  torvalen::TABLECHAR_T table(kIdLength);
  const IdList& ids = animal_ids();
  for (size_t i = 0; i < ids.size(); ++i) table.ADD(ids[i]);
  return table;
}

void report(benchmark::State& state, const torvalen::TABLECHAR_T& table) {
  const double operations = static_cast<double>(kAnimals);
  state.counters["time_per_op"] = benchmark::Counter(
      operations, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["table_MiB"] = static_cast<double>(table.memory_bytes()) / (1024.0 * 1024.0);
  state.counters["slots"] = table.GETSIZE();
}

// Builds the table as the program does: default capacity, grown by ADD.
void BM_AddGrowing(benchmark::State& state) {
  const auto& ids = animal_ids();
  torvalen::TABLECHAR_T table;
  for (auto _ : state) {
    table = torvalen::TABLECHAR_T(kIdLength);
    int32_t index = 0;
    bool is_new = false;
    for (size_t i = 0; i < ids.size(); ++i) {
      table.ADD(ids[i], &index, &is_new);
      benchmark::DoNotOptimize(index);
    }
  }
  report(state, table);
}
BENCHMARK(BM_AddGrowing)->Unit(benchmark::kMillisecond);

// ADD of IDs that are all stored already (the parent pass of the pedigree).
void BM_AddPresent(benchmark::State& state) {
  torvalen::TABLECHAR_T table = filled_table();
  const auto& ids = animal_ids();
  for (auto _ : state) {
    int32_t index = 0;
    bool is_new = false;
    for (size_t i = 0; i < ids.size(); ++i) {
      table.ADD(ids[i], &index, &is_new);
      benchmark::DoNotOptimize(index);
    }
  }
  report(state, table);
}
BENCHMARK(BM_AddPresent)->Unit(benchmark::kMillisecond);

// GETINDEX of every ID of `ids` on the filled table, one after the other.
void get_index_each(benchmark::State& state, const IdList& ids) {
  const torvalen::TABLECHAR_T table = filled_table();
  for (auto _ : state) {
    for (size_t i = 0; i < ids.size(); ++i) benchmark::DoNotOptimize(table.GETINDEX(ids[i]));
  }
  report(state, table);
}

void BM_GetIndexPresent(benchmark::State& state) { get_index_each(state, animal_ids()); }
BENCHMARK(BM_GetIndexPresent)->Unit(benchmark::kMillisecond);

// The IDs in a shuffled order: every lookup reads its slot and its key's
// text at random.
void BM_GetIndexPresentRandomOrder(benchmark::State& state) {
  get_index_each(state, animal_ids_shuffled());
}
BENCHMARK(BM_GetIndexPresentRandomOrder)->Unit(benchmark::kMillisecond);

void BM_GetIndexAbsent(benchmark::State& state) { get_index_each(state, absent_ids()); }
BENCHMARK(BM_GetIndexAbsent)->Unit(benchmark::kMillisecond);

// The input passes' way: each key prepared and its slots asked for some
// keys ahead and, as the pedigree passes do, the stored text of the key it
// meets half as far ahead.
template <class Lookup>
void pipelined(const std::vector<std::string_view>& keys, torvalen::TABLECHAR_T& table,
               bool with_stored, Lookup&& lookup) {
  constexpr size_t kAhead = 16;
  std::vector<torvalen::TABLECHAR_T::PreparedKey> ring(kAhead);
  for (size_t i = 0; i < keys.size() + kAhead; ++i) {
    if (i < keys.size()) {
      ring[i % kAhead] = table.prepare(keys[i]);
      table.prefetch_slot(ring[i % kAhead]);
    }
    if (with_stored && i >= kAhead / 2 && i - kAhead / 2 < keys.size()) {
      table.prefetch_stored(ring[(i - kAhead / 2) % kAhead]);
    }
    if (i >= kAhead) lookup(ring[(i - kAhead) % kAhead]);
  }
}

std::vector<std::string_view> in_order(const IdList& ids) {
  std::vector<std::string_view> keys(ids.size());
  for (size_t i = 0; i < ids.size(); ++i) keys[i] = ids[i];
  return keys;
}

void BM_AddGrowingPipelined(benchmark::State& state) {
  const std::vector<std::string_view> keys = in_order(animal_ids());
  torvalen::TABLECHAR_T table;
  for (auto _ : state) {
    table = torvalen::TABLECHAR_T(kIdLength);
    pipelined(keys, table, true, [&table](const torvalen::TABLECHAR_T::PreparedKey& key) {
      int32_t index = 0;
      bool is_new = false;
      table.ADD(key, &index, &is_new);
      benchmark::DoNotOptimize(index);
    });
  }
  report(state, table);
}
BENCHMARK(BM_AddGrowingPipelined)->Unit(benchmark::kMillisecond);

void BM_GetIndexPresentRandomOrderPipelined(benchmark::State& state) {
  torvalen::TABLECHAR_T table = filled_table();
  const std::vector<std::string_view> keys = in_order(animal_ids_shuffled());
  for (auto _ : state) {
    pipelined(keys, table, false, [&table](const torvalen::TABLECHAR_T::PreparedKey& key) {
      benchmark::DoNotOptimize(table.GETINDEX(key));
    });
  }
  report(state, table);
}
BENCHMARK(BM_GetIndexPresentRandomOrderPipelined)->Unit(benchmark::kMillisecond);

// The hash alone, for comparison: one probe's worth of work without memory.
void BM_HashChar(benchmark::State& state) {
  const auto& ids = animal_ids();
  for (auto _ : state) {
    for (size_t i = 0; i < ids.size(); ++i) benchmark::DoNotOptimize(torvalen::HASHCHAR(ids[i]));
  }
  state.counters["time_per_op"] = benchmark::Counter(
      static_cast<double>(kAnimals),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HashChar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
