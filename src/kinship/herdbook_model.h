// A deterministic model of a dairy herd book: a closed population bred over
// overlapping generations from a few hundred heavily used sires. The herd-book
// generator of the benchmarks and the tests of the inbreeding walk use it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace torvalen::herdbook {

// What shapes the herd book.
struct Options {
  int64_t animals = 1000000;
  int32_t generations = 20;     // birth cohorts; the first holds the founders
  int32_t sires = 750;          // bulls selected for breeding over all cohorts
  int32_t nucleus = 750;        // elite matings per cohort, from which the bulls come
  double growth = 1.2;          // size of a cohort over the size of the one before
  double unknown_share = 0.01;  // chance that a parent of a later animal is unrecorded
  uint64_t seed = 1;
};

// One animal; parents are indices of earlier animals, 0 for an unknown one.
struct Animal {
  int32_t sire = 0;
  int32_t dam = 0;
  int32_t generation = 0;
  bool male = false;
};

// A small, fast generator whose stream is the same on every platform
// (splitmix64), unlike the standard distributions.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in 0..n-1 (n > 0).
  uint64_t below(uint64_t n) {
    return static_cast<uint64_t>((static_cast<unsigned __int128>(next()) * n) >> 64);
  }
  // Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

 private:
  uint64_t state_;
};

// First animal of each cohort, and one past the last animal at the end: the
// cohorts grow by `growth` from one to the next and hold `animals` in all.
inline std::vector<int64_t> cohort_starts(int64_t animals, int32_t generations, double growth) {
  std::vector<double> weight(static_cast<size_t>(generations));
  double total = 0.0;
  for (int32_t t = 0; t < generations; ++t) total += (weight[t] = t == 0 ? 1.0 : weight[t - 1] * growth);
  std::vector<int64_t> start(static_cast<size_t>(generations) + 1);
  start[0] = 1;
  double sum = 0.0;
  for (int32_t t = 0; t < generations; ++t) {
    sum += weight[t];
    start[t + 1] = t + 1 == generations ? animals + 1 : 1 + static_cast<int64_t>(animals * (sum / total));
  }
  return start;
}

// The animals 1..animals in birth order (entry 0 unused): every known parent
// comes before its offspring. Bulls come from the elite matings that open
// each cohort and are used for two cohorts after their own, the best of
// them far more than the rest; cows calve over three cohorts.
inline std::vector<Animal> generate(const Options& options) {
  const int32_t G = std::max<int32_t>(options.generations, 1);
  const std::vector<int64_t> start = cohort_starts(options.animals, G, options.growth);
  std::vector<Animal> animals(static_cast<size_t>(options.animals) + 1);
  Random random(options.seed);
  const int32_t sires_per_cohort = std::max<int32_t>(1, options.sires / G);

  // Per cohort: its selected bulls with their weights, its elite cows and
  // all its cows.
  std::vector<std::vector<int32_t>> bulls(G), elite_cows(G), cows(G);
  std::vector<std::vector<double>> bull_weight(G);

  auto unknown = [&] { return options.unknown_share > 0.0 && random.unit() < options.unknown_share; };
  // A bull of the cohorts before `t`, chosen by weight; the elite matings
  // use the weights squared, so the best bulls sire the next bulls.
  std::vector<int32_t> pool;
  std::vector<double> cumulative, cumulative_elite;
  auto choose = [&](const std::vector<double>& cum) -> int32_t {
    if (pool.empty()) return 0;
    const double x = random.unit() * cum.back();
    const auto at = std::upper_bound(cum.begin(), cum.end(), x) - cum.begin();
    return pool[static_cast<size_t>(std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(pool.size()) - 1))];
  };
  // A cow of the three cohorts before `t`, the most recent most often.
  auto choose_cow = [&](const std::vector<std::vector<int32_t>>& from, int32_t t) -> int32_t {
    static constexpr double kShare[3] = {0.5, 0.3, 0.2};
    for (int attempt = 0; attempt < 8; ++attempt) {
      double x = random.unit();
      int32_t back = 0;
      while (back < 2 && x >= kShare[back]) x -= kShare[back++];
      const int32_t c = t - 1 - back;
      if (c < 0 || from[c].empty()) continue;
      return from[c][random.below(from[c].size())];
    }
    return 0;
  };

  for (int32_t t = 0; t < G; ++t) {
    pool.clear();
    cumulative.clear();
    cumulative_elite.clear();
    for (int32_t c = std::max(0, t - 2); c < t; ++c) {
      for (size_t b = 0; b < bulls[c].size(); ++b) {
        const double w = bull_weight[c][b];
        pool.push_back(bulls[c][b]);
        cumulative.push_back((cumulative.empty() ? 0.0 : cumulative.back()) + w);
        cumulative_elite.push_back((cumulative_elite.empty() ? 0.0 : cumulative_elite.back()) + w * w);
      }
    }
    for (int64_t a = start[t]; a < start[t + 1]; ++a) {
      Animal& animal = animals[static_cast<size_t>(a)];
      animal.generation = t;
      const bool elite = a - start[t] < options.nucleus;
      animal.male = random.next() & 1;
      if (t > 0) {
        if (elite) {
          animal.sire = choose(cumulative_elite);
          animal.dam = choose_cow(elite_cows, t);
        } else {
          animal.sire = choose(cumulative);
          animal.dam = choose_cow(cows, t);
        }
        if (unknown()) animal.sire = 0;
        if (unknown()) animal.dam = 0;
      }
      const auto index = static_cast<int32_t>(a);
      if (animal.male) {
        if (elite && static_cast<int32_t>(bulls[t].size()) < sires_per_cohort) {
          bulls[t].push_back(index);
          // Heavy use of a few: weights fall off steeply with a random merit.
          const double merit = random.unit();
          bull_weight[t].push_back(merit * merit * merit * merit + 0.001);
        }
      } else {
        cows[t].push_back(index);
        if (elite) elite_cows[t].push_back(index);
      }
    }
    // A founder cohort without a single bull would leave the next cohort
    // sireless: take its first animal.
    if (bulls[t].empty() && start[t] < start[t + 1]) {
      bulls[t].push_back(static_cast<int32_t>(start[t]));
      bull_weight[t].push_back(1.0);
    }
  }
  return animals;
}

}  // namespace torvalen::herdbook
