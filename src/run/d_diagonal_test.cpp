/*
 * Checks compute_d_diagonal on small pedigrees in new numbering, comparing doubles exactly: every
 * value here is a sum of quarters and their halves.
 */
#include "run/d_diagonal.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/test_pedigrees.h"

namespace torvalen {
namespace {

using testing::pedigree_in_new_numbering;

TEST(DDiagonal, ExampleWithInbredParents) {
  const Pedigree pedigree =
      pedigree_in_new_numbering({{0, 0}, {0, 0}, {1, 2}, {1, 0}, {3, 4}, {3, 5}});
  Statistics statistics;
  // F(0) holds a stray value: it must not reach the founders' or anyone's DI.
  statistics.F = {0.7, 0.0, 0.0, 0.0, 0.0, 0.125, 0.3125};
  compute_d_diagonal(pedigree, statistics);
  EXPECT_EQ(statistics.F[0], 0.0);
  // Individual 6, with parents 3 and 5, gets 0.5 - 0.25 * (0.0 + 0.125) = 0.46875. Individual 4
  // gets 0.75 only because the stray F(0) of 0.7 was reset to 0.
  EXPECT_EQ(std::vector<double>(statistics.DI.begin() + 1, statistics.DI.end()),
            (std::vector<double>{1.0, 1.0, 0.5, 0.75, 0.5, 0.46875}));
}

TEST(DDiagonal, OneKnownParentGivesTheSameValueOnEitherSide) {
  // Individuals 2 and 3 each have individual 1 as their one known parent, 2 on the sire side and 3
  // on the dam side.
  const Pedigree pedigree = pedigree_in_new_numbering({{0, 0}, {1, 0}, {0, 1}, {2, 3}});
  Statistics statistics;
  statistics.F = {0.0, 0.5, 0.25, 0.125, 0.9};
  compute_d_diagonal(pedigree, statistics);
  // 0.75 - 0.5 / 4 twice; 0.5 - (0.25 + 0.125) / 4; never the own F.
  EXPECT_EQ(std::vector<double>(statistics.DI.begin() + 1, statistics.DI.end()),
            (std::vector<double>{1.0, 0.625, 0.625, 0.40625}));
}

}  // namespace
}  // namespace torvalen
