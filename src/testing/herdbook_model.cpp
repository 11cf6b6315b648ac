#include "testing/herdbook_model.h"

#include <algorithm>
#include <cstddef>

#include "testing/split_mix.h"

namespace torvalen::testing {

std::vector<int64_t> cohort_starts(int64_t animals, int32_t generations, double growth) {
  std::vector<double> weight(static_cast<size_t>(generations));
  double total = 0.0;
  for (int32_t t = 0; t < generations; ++t)
    total += (weight[t] = t == 0 ? 1.0 : weight[t - 1] * growth);
  std::vector<int64_t> start(static_cast<size_t>(generations) + 1);
  start[0] = 1;
  double sum = 0.0;
  for (int32_t t = 0; t < generations; ++t) {
    sum += weight[t];
    start[t + 1] =
        t + 1 == generations ? animals + 1 : 1 + static_cast<int64_t>(animals * (sum / total));
  }
  return start;
}

std::vector<HerdBookAnimal> generate_herd_book(const HerdBookOptions& options) {
  const int32_t G = std::max<int32_t>(options.generations, 1);
  const std::vector<int64_t> start = cohort_starts(options.animals, G, options.growth);
  std::vector<HerdBookAnimal> animals(static_cast<size_t>(options.animals) + 1);
  SplitMix64 random(options.seed);
  const int32_t sires_per_cohort = std::max<int32_t>(1, options.sires / G);

  // Per cohort: its selected bulls with their weights, its elite cows and
  // all its cows.
  std::vector<std::vector<int32_t>> bulls(G), elite_cows(G), cows(G);
  std::vector<std::vector<double>> bull_weight(G);

  auto unknown = [&] {
    return options.unknown_share > 0.0 && random.unit() < options.unknown_share;
  };
  // A bull of the cohorts before `t`, chosen by weight; the elite matings
  // use the weights squared, so the best bulls sire the next bulls.
  std::vector<int32_t> pool;
  std::vector<double> cumulative, cumulative_elite;
  auto choose = [&](const std::vector<double>& cum) -> int32_t {
    if (pool.empty()) return 0;
    const double x = random.unit() * cum.back();
    const auto at = std::upper_bound(cum.begin(), cum.end(), x) - cum.begin();
    return pool[static_cast<size_t>(
        std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(pool.size()) - 1))];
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
        cumulative_elite.push_back((cumulative_elite.empty() ? 0.0 : cumulative_elite.back()) +
                                   w * w);
      }
    }
    for (int64_t a = start[t]; a < start[t + 1]; ++a) {
      HerdBookAnimal& animal = animals[static_cast<size_t>(a)];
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

}  // namespace torvalen::testing
