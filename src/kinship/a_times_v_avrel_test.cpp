/*
 * Checks A_TIMES_V_AVREL against hand-traced values and a dense relationship matrix, including the
 * overwritten Q, the handling of entries not above zero, a parent that is both sire and dam, and
 * the reference-indicator wrapper.
 */
#include "kinship/a_times_v_avrel.h"

#include <gtest/gtest.h>

#include <vector>

#include "testing/relationship_model.h"
#include "testing/test_pedigrees.h"

namespace torvalen {
namespace {

using testing::iped;

// Index 0 unused, as in the callers' vectors.
using Vec = std::vector<double>;

TEST(ATimesVAvrel, WorkedExampleOverwritesQWithTheBackwardPass) {
  const auto ped = iped({{0, 0}, {0, 0}, {1, 2}});
  const Vec DI{0, 1.0, 1.0, 0.5};
  Vec Q{0, 1, 0, 1};
  // W starts at 7.0 so the expected zeros prove it is cleared.
  Vec W(4, 7.0);
  A_TIMES_V_AVREL(W, ped, 3, 3, Q, DI);
  EXPECT_EQ(W, (Vec{0, 1.5, 0.5, 1.5}));
  // Backward pass: Q[3] = 1 gives 0.5 to each parent, so Q[1] becomes 1.5 and Q[2] becomes 0.5;
  // forward: W[3] = 0.5 * (1.5 + 0.5) + 0.5 * 1 = 1.5.
  EXPECT_EQ(Q, (Vec{0, 1.5, 0.5, 1.0}));
}

TEST(ATimesVAvrel, UnitVectorGivesTheIndividualsColumn) {
  const auto ped = testing::full_sib_mating();
  const Vec DI{0, 1.0, 1.0, 0.5, 0.5, 0.5};
  Vec Q{0, 0, 0, 0, 0, 1};
  Vec W(6);
  A_TIMES_V_AVREL(W, ped, 5, 5, Q, DI);
  // A unit vector at 5 makes W column 5 of A.
  EXPECT_EQ(W, (Vec{0, 0.5, 0.5, 0.75, 0.75, 1.25}));
}

TEST(ATimesVAvrel, SameSireAndDamCountsTheParentTwice) {
  // 2 is a selfing of founder 1: A(1,2) = 1, A(2,2) = 1.5.
  const auto ped = iped({{0, 0}, {1, 1}});
  const Vec DI{0, 1.0, 0.5};
  Vec Q{0, 0, 1};
  Vec W(3);
  A_TIMES_V_AVREL(W, ped, 2, 2, Q, DI);
  EXPECT_EQ(W, (Vec{0, 1.0, 1.5}));
  // Founder 1 receives 0.5 twice, so Q[1] = 1; W[2] = 0.5 * (1 + 1) + 0.5 * 1 = 1.5.
  EXPECT_EQ(Q, (Vec{0, 1.0, 1.0}));
}

TEST(ATimesVAvrel, EntriesNotAboveZeroPassNothingOn) {
  const auto ped = iped({{0, 0}, {0, 0}, {1, 2}});
  const Vec DI{0, 1.0, 1.0, 0.5};
  for (const Vec& input : {Vec{0, 0, 0, 0}, Vec{0, 0, 0, -1}}) {
    Vec Q = input;
    Vec W(4, 7.0);
    A_TIMES_V_AVREL(W, ped, 3, 3, Q, DI);
    EXPECT_EQ(W, (Vec{0, 0, 0, 0}));
    // Q stays as given because nothing passes on.
    EXPECT_EQ(Q, input);
  }
}

TEST(ATimesVAvrel, MatchesTheDenseMatrixOnALargerPedigree) {
  const auto ped = testing::random_pedigree(60, 11);
  const auto A = testing::dense_relationships(ped);
  const auto DI = testing::d_diagonal(ped, testing::dense_inbreeding(ped));
  const size_t n = ped.size() - 1;
  Vec Q(n + 1, 0.0);
  // Every third individual is marked, so W is compared with the sum of those columns of the dense
  // matrix.
  for (size_t i = 1; i <= n; i += 3) Q[i] = 1.0;
  const Vec input = Q;
  Vec W(n + 1);
  A_TIMES_V_AVREL(W, ped, static_cast<int32_t>(n), static_cast<int32_t>(n), Q, DI);
  for (size_t i = 1; i <= n; ++i) {
    double expected = 0.0;
    for (size_t j = 1; j <= n; ++j) expected += A[i][j] * input[j];
    EXPECT_NEAR(W[i], expected, 1e-12) << "individual " << i;
  }
}

TEST(RelationshipSumsWithReference, MarksAnIndividualListedTwiceOnce) {
  const auto ped = testing::full_sib_mating();
  const Vec DI{0, 1.0, 1.0, 0.5, 0.5, 0.5};
  const std::vector<int32_t> INCL_AV{0, 3, 3, 5};
  // Columns 3 and 5 of A: (0.5, 0.5, 1, 0.5, 0.75) + (0.5, 0.5, 0.75, 0.75, 1.25).
  EXPECT_EQ(relationship_sums_with_reference(5, ped, DI, INCL_AV, 3),
            (Vec{0, 1.0, 1.0, 1.75, 1.25, 2.0}));
}

}  // namespace
}  // namespace torvalen
