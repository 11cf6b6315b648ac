#include "kinship/quantiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace torvalen {
namespace {

struct PositionCase {
  int32_t NINCL;
  int32_t NQUANT;
  std::vector<int32_t> positions;  // for IQ = 1..NQUANT
};

TEST(QuantilePosition, BoundaryPositionsOfTheExamples) {
  const PositionCase cases[] = {
      {10, 4, {3, 5, 8, 10}},
      {2, 3, {1, 1, 2}},
      {5, 10, {1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
      {7, 1, {7}},
      // Single precision: 5 x (1/6) x 9 + 0.5 comes to 8; in double it falls short.
      {9, 6, {2, 3, 5, 6, 8, 9}},
      // 2 x NINCL below NQUANT: the first position would be 0.
      {2, 5, {1, 1, 1, 2, 2}},
      // 2^23 + 1 rounds up to 2^23 + 2 in single precision.
      {8388609, 1, {8388609}},
      {8388608, 1, {8388608}},
  };
  for (const PositionCase& c : cases) {
    std::vector<int32_t> got;
    for (int32_t IQ = 1; IQ <= c.NQUANT; ++IQ)
      got.push_back(quantile_position(IQ, c.NQUANT, c.NINCL));
    EXPECT_EQ(got, c.positions) << "NINCL " << c.NINCL << " NQUANT " << c.NQUANT;
  }
}

TEST(QuantilePosition, StaysInsideTheSortedValuesForLargeCounts) {
  for (int32_t NINCL : {8388609, 16777215, 100000001, 2147483647}) {
    for (int32_t NQUANT : {1, 3, 7, 100}) {
      for (int32_t IQ = 1; IQ <= NQUANT; ++IQ) {
        const int32_t p = quantile_position(IQ, NQUANT, NINCL);
        EXPECT_GE(p, 1);
        EXPECT_LE(p, NINCL);
      }
    }
  }
}

TEST(GetQuantile, ClassesOfTenMembersInFourQuantiles) {
  // Sorted values 1..10; boundaries at the 3rd, 5th, 8th and 10th.
  const std::vector<double> QUANTILES{0, 3, 5, 8, 10};
  const int32_t expected[] = {1, 1, 2, 2, 3, 3, 3, 4, 4, 4};
  for (int v = 1; v <= 10; ++v) EXPECT_EQ(GETQUANTILE(v, QUANTILES, 4), expected[v - 1]) << v;
}

TEST(GetQuantile, EqualBoundariesLeaveClassesEmpty) {
  // Five members, ten quantiles: boundaries at positions 1,1,2,2,3,3,4,4,5,5.
  const std::vector<double> QUANTILES{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
  std::vector<int32_t> classes;
  for (int v = 1; v <= 5; ++v) classes.push_back(GETQUANTILE(v, QUANTILES, 10));
  EXPECT_EQ(classes, (std::vector<int32_t>{3, 5, 7, 9, 10}));
}

TEST(GetQuantile, EdgesOfTheScale) {
  const std::vector<double> QUANTILES{0, 0.25, 0.5, 0.75};
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double X;
    int32_t NQUANT;
    int32_t expected;
  } cases[] = {
      {0.25, 3, 2},  // equal to a boundary: the class above
      {0.2499, 3, 1}, {0.5, 3, 3},
      {9.0, 3, 3},                  // above every boundary; QUANTILES(NQUANT) is not consulted
      {nan, 3, 3},    {0.0, 1, 1},  // one quantile: every value in class 1
      {0.0, 0, 0},                  // no quantiles: NQUANT itself
      {0.0, -2, -2},
  };
  for (const Case& c : cases) EXPECT_EQ(GETQUANTILE(c.X, QUANTILES, c.NQUANT), c.expected) << c.X;
}

// The classes found by halving are GETQUANTILE's for ascending boundaries
// with ties, and for boundaries a NaN leaves out of order, where the search
// goes in order instead; values below, on, between and above the
// boundaries, infinities and NaN.
TEST(QuantileClasses, SameClassesAsGetQuantile) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<std::vector<double>> boundary_sets = {
      {0, 0.1, 0.2, 0.2, 0.2, 0.5, 0.9},  // ascending, with ties
      {0, 0.3, 0.3, 0.3, 0.3},            // all equal: the unrelated founders
      {0, 0.1, nan, 0.05, 0.7},           // a NaN among them
      {0, nan, 0.2, 0.4},                 // a NaN first
      {0, 0.4, 0.2, 0.6},                 // out of order
      {0, -inf, 0, inf},
      {0, 0.5},
  };
  // Many boundaries, halved over many steps: ascending with runs of ties,
  // and the same with a NaN in the middle.
  std::vector<double> many = {0};
  for (int i = 0; i < 200; ++i) many.push_back(0.01 * (i / 3));
  std::vector<double> many_with_nan = many;
  many_with_nan[100] = nan;
  boundary_sets.push_back(many);
  boundary_sets.push_back(many_with_nan);
  const double values[] = {-inf, -1,  0,    0.05, 0.1, 0.15, 0.2, 0.3, 0.33,
                           0.4,  0.5, 0.66, 0.7,  0.9, 2,    inf, nan};
  for (const std::vector<double>& QUANTILES : boundary_sets) {
    for (int32_t NQUANT = -1; NQUANT < static_cast<int32_t>(QUANTILES.size()); ++NQUANT) {
      const QuantileClasses classes(QUANTILES, NQUANT);
      const auto same_class = [&](double X) {
        EXPECT_EQ(classes.of(X), GETQUANTILE(X, QUANTILES, NQUANT))
            << "X " << X << " NQUANT " << NQUANT << " boundaries from " << QUANTILES[1];
      };
      for (const double X : values) same_class(X);
      for (const double X : QUANTILES) same_class(X);  // on a boundary
    }
  }
}

}  // namespace
}  // namespace torvalen
