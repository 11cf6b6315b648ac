// A deterministic model of a dairy herd book: a closed population bred over
// overlapping generations from a few hundred heavily used sires. The herd-book
// generator of the benchmarks and the tests of the inbreeding walk use it.
#pragma once

#include <cstdint>
#include <vector>

namespace torvalen::testing {

// What shapes the herd book.
struct HerdBookOptions {
  int64_t animals = 1000000;
  int32_t generations = 20;     // birth cohorts; the first holds the founders
  int32_t sires = 750;          // bulls selected for breeding over all cohorts
  int32_t nucleus = 750;        // elite matings per cohort, from which the bulls come
  double growth = 1.2;          // size of a cohort over the size of the one before
  double unknown_share = 0.01;  // chance that a parent of a later animal is unrecorded
  uint64_t seed = 1;
};

// One animal; parents are indices of earlier animals, 0 for an unknown one.
struct HerdBookAnimal {
  int32_t sire = 0;
  int32_t dam = 0;
  int32_t generation = 0;
  bool male = false;
};

// First animal of each cohort, and one past the last animal at the end: the
// cohorts grow by `growth` from one to the next and hold `animals` in all.
std::vector<int64_t> cohort_starts(int64_t animals, int32_t generations, double growth);

// The animals 1..animals in birth order (entry 0 unused): every known parent
// comes before its offspring. Bulls come from the elite matings that open
// each cohort and are used for two cohorts after their own, the best of
// them far more than the rest; cows calve over three cohorts.
std::vector<HerdBookAnimal> generate_herd_book(const HerdBookOptions& options);

}  // namespace torvalen::testing
