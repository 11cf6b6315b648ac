// Speed of the quantile class search: the boundaries passed in order
// (GETQUANTILE) against the halving of QuantileClasses, for counts of
// quantiles from 2 up, on the values of the two result files: the breeding
// population's in ascending order, and the reported individuals' in list
// order (at random against the boundaries).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "kinship/quantiles.h"

namespace {

constexpr int kValues = 1 << 16;

// Mean kinships of a population, their quantile boundaries taken as the run
// takes them, and the values in the order asked for.
struct Scale {
  std::vector<double> quantiles;  // from index 1
  std::vector<double> values;
  Scale(int32_t nquant, bool sorted) {
    std::mt19937_64 random(42);
    std::gamma_distribution<double> kinship(2.0, 0.01);
    values.resize(kValues);
    for (double& v : values) v = kinship(random);
    std::vector<double> ascending = values;
    std::sort(ascending.begin(), ascending.end());
    quantiles.assign(static_cast<size_t>(nquant) + 1, 0.0);
    for (int32_t iq = 1; iq <= nquant; ++iq) {
      const int32_t p = torvalen::quantile_position(iq, nquant, kValues);
      quantiles[static_cast<size_t>(iq)] = ascending[static_cast<size_t>(p - 1)];
    }
    if (sorted) values = ascending;
  }
};

template <bool kHalving, bool kSorted>
void BM_QuantileClass(benchmark::State& state) {
  const auto nquant = static_cast<int32_t>(state.range(0));
  const Scale scale(nquant, kSorted);
  const torvalen::QuantileClasses classes(scale.quantiles, nquant);
  for (auto _ : state) {
    int64_t sum = 0;
    for (const double v : scale.values) {
      sum += kHalving ? classes.of(v) : torvalen::GETQUANTILE(v, scale.quantiles, nquant);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}

void counts(benchmark::internal::Benchmark* b) {
  for (int64_t n : {2, 3, 4, 5, 8, 10, 16, 20, 32, 64, 100, 1000}) b->Arg(n);
}

BENCHMARK(BM_QuantileClass<false, true>)->Name("in_order/ascending_values")->Apply(counts);
BENCHMARK(BM_QuantileClass<true, true>)->Name("halving/ascending_values")->Apply(counts);
BENCHMARK(BM_QuantileClass<false, false>)->Name("in_order/values_in_list_order")->Apply(counts);
BENCHMARK(BM_QuantileClass<true, false>)->Name("halving/values_in_list_order")->Apply(counts);

}  // namespace

BENCHMARK_MAIN();
