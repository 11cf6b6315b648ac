// The fast walk against the ancestor-list walk on generated herd books:
// every coefficient, and every reference individual's walk with the run's
// D diagonal, must have the same bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "kinship/meuwissen_luo.h"
#include "kinship/product_inbreeding.h"
#include "testing/herdbook_model.h"
#include "testing/meuwissen_luo_literal.h"
#include "testing/relationship_model.h"

namespace torvalen {
namespace {

using testing::d_diagonal;
using testing::generate_herd_book;
using testing::HerdBookAnimal;
using testing::HerdBookOptions;
using testing::literal_walk_with_d;
using testing::MEUWISSENLUO_IN_MEM_LITERAL;

struct HerdBook {
  std::string name;
  HerdBookOptions options;
  int32_t min_depth;          // the longest line of descent must reach this
  bool swap_columns = false;  // the heavily used parents stand in the dam column
  friend void PrintTo(const HerdBook& h, std::ostream* os) { *os << h.name; }
};

HerdBookOptions options(int64_t animals, int32_t generations, int32_t sires, int32_t nucleus,
                        double growth, double unknown, uint64_t seed) {
  HerdBookOptions o;
  o.animals = animals;
  o.generations = generations;
  o.sires = sires;
  o.nucleus = nucleus;
  o.growth = growth;
  o.unknown_share = unknown;
  o.seed = seed;
  return o;
}

std::vector<Parents> pedigree_of(const std::vector<HerdBookAnimal>& animals, bool swap_columns) {
  std::vector<Parents> ped(animals.size(), Parents{0, 0});
  for (size_t i = 1; i < animals.size(); ++i) {
    ped[i] = swap_columns ? Parents{animals[i].dam, animals[i].sire}
                          : Parents{animals[i].sire, animals[i].dam};
  }
  return ped;
}

int32_t longest_line(const std::vector<Parents>& ped) {
  std::vector<int32_t> depth(ped.size(), 0);
  int32_t longest = 0;
  for (size_t i = 1; i < ped.size(); ++i) {
    depth[i] =
        1 + std::max(depth[static_cast<size_t>(ped[i][0])], depth[static_cast<size_t>(ped[i][1])]);
    longest = std::max(longest, depth[i]);
  }
  return longest;
}

class FastWalk : public ::testing::TestWithParam<HerdBook> {};

TEST_P(FastWalk, GivesTheListWalksCoefficientsBitForBit) {
  const HerdBook& book = GetParam();
  const std::vector<Parents> ped = pedigree_of(generate_herd_book(book.options), book.swap_columns);
  const auto N = static_cast<int32_t>(ped.size() - 1);
  ASSERT_GE(longest_line(ped), book.min_depth);

  std::vector<double> literal(ped.size(), 99.0);
  std::vector<double> fast(ped.size(), 99.0);
  MEUWISSENLUO_IN_MEM_LITERAL(N, ped, literal);
  MEUWISSENLUO_IN_MEM(N, ped, fast);

  // Inbred individuals must be many, or the comparison proves little.
  const auto inbred =
      std::count_if(literal.begin() + 1, literal.end(), [](double f) { return f > 0.0; });
  EXPECT_GT(inbred, N / 8);
  int mismatches = 0;
  for (size_t i = 0; i < ped.size() && mismatches < 5; ++i) {
    if (std::bit_cast<uint64_t>(fast[i]) != std::bit_cast<uint64_t>(literal[i])) {
      ADD_FAILURE() << "individual " << i << ": " << fast[i] << " against " << literal[i];
      ++mismatches;
    }
  }
}

// The walks of a reference population with a D diagonal from coefficients
// that do not follow the pedigree: the last two cohorts, sampled, and a
// spread of the rest (founders, heavily used sires, individuals with an
// unknown parent), as the list walk gives them.
TEST_P(FastWalk, ReferenceWalksWithTheRunsDiagonalAreTheListWalksBitForBit) {
  const HerdBook& book = GetParam();
  const std::vector<HerdBookAnimal> animals = generate_herd_book(book.options);
  const std::vector<Parents> ped = pedigree_of(animals, book.swap_columns);
  const auto N = static_cast<int32_t>(ped.size() - 1);

  // The coefficients as a file of 4 decimals holds them, every fifth one
  // from another pedigree.
  std::vector<double> F(ped.size(), 0.0);
  MEUWISSENLUO_IN_MEM(N, ped, F);
  for (int32_t i = 1; i <= N; ++i) {
    F[i] = i % 5 == 0 ? 0.0625 * (i % 16) : std::nearbyint(F[i] * 1e4) / 1e4;
  }
  F[0] = 0.0;
  const std::vector<double> DI = d_diagonal(ped, F);

  std::vector<int32_t> INCL_AV{0};
  for (int32_t i = 1; i <= N; ++i) {
    const bool young = animals[static_cast<size_t>(i)].generation >= book.options.generations - 2;
    if ((young && i % 5 == 0) || i % 97 == 0) INCL_AV.push_back(i);
  }
  const auto NINCL = static_cast<int32_t>(INCL_AV.size() - 1);
  const std::vector<double> FSTAR = product_inbreeding(N, ped, DI, INCL_AV, NINCL);

  int mismatches = 0;
  for (int32_t L = 1; L <= NINCL && mismatches < 5; ++L) {
    const double walked = literal_walk_with_d(ped, DI, INCL_AV[L]);
    if (std::bit_cast<uint64_t>(FSTAR[static_cast<size_t>(L)]) != std::bit_cast<uint64_t>(walked)) {
      ADD_FAILURE() << "individual " << INCL_AV[L] << ": " << FSTAR[static_cast<size_t>(L)]
                    << " against " << walked;
      ++mismatches;
    }
  }
}

// Sizes on both sides of 32768 individuals, where the marks gain a level;
// sires used so much that the walk keeps their ancestor lists, in either
// column, and sires too little used for that.
INSTANTIATE_TEST_SUITE_P(
    HerdBooks, FastWalk,
    ::testing::Values(
        HerdBook{"ShallowManySires", options(30000, 6, 300, 300, 1.3, 0.02, 11), 6},
        HerdBook{"TwentyGenerations", options(34000, 20, 200, 100, 1.1, 0.01, 12), 18},
        HerdBook{"SeventyGenerationsFewSires", options(16000, 70, 140, 20, 1.0, 0.005, 13), 61},
        HerdBook{"NoUnknownParents", options(12000, 12, 120, 60, 1.0, 0.0, 14), 12},
        HerdBook{"SiresInTheDamColumn", options(12000, 12, 120, 60, 1.0, 0.01, 15), 12, true},
        HerdBook{"ManySiresLightlyUsed", options(8000, 12, 2400, 2400, 1.0, 0.01, 16), 12}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace torvalen
