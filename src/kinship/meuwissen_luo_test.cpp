#include "kinship/meuwissen_luo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "testing/relationship_model.h"
#include "testing/test_pedigrees.h"

namespace torvalen {
namespace {

using testing::iped;

std::vector<double> inbreeding(const std::vector<Parents>& ped) {
  const auto N = static_cast<int32_t>(ped.size() - 1);
  std::vector<double> F(ped.size(), 99.0);
  MEUWISSENLUO_IN_MEM(N, ped, F);
  return F;
}

struct Case {
  std::string name;
  std::vector<Parents> ped;
  std::vector<double> F;  // 1..N
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Coefficients worked out by hand; all are exact binary fractions.
class InbreedingExamples : public ::testing::TestWithParam<Case> {};

TEST_P(InbreedingExamples, GivesEveryCoefficientAndLeavesFZeroAtMinusOne) {
  const Case& c = GetParam();
  const std::vector<double> F = inbreeding(c.ped);
  EXPECT_EQ(F[0], -1.0);
  for (size_t i = 1; i < F.size(); ++i) EXPECT_EQ(F[i], c.F[i - 1]) << "individual " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Pedigrees, InbreedingExamples,
    ::testing::Values(
        Case{"FullSibMating", testing::full_sib_mating(), {0, 0, 0, 0, 0.25}},
        Case{"HalfSibMating",
             iped({{0, 0}, {0, 0}, {0, 0}, {1, 2}, {1, 3}, {4, 5}}),
             {0, 0, 0, 0, 0, 0.125}},
        Case{"SireOnDaughter", iped({{0, 0}, {0, 0}, {1, 2}, {1, 3}}), {0, 0, 0, 0.25}},
        Case{"SelfingOverTwoGenerations", iped({{0, 0}, {1, 1}, {2, 2}}), {0, 0.5, 0.75}},
        // 2 has one known parent (D = 0.75); 3 from 1 x 2 is related through it.
        Case{"OneKnownParent", iped({{0, 0}, {1, 0}, {1, 2}, {0, 3}}), {0, 0, 0.25, 0}},
        // 5 and 6 are consecutive full sibs (the second takes the first's
        // value); 7 has the same parents in the other columns and is walked.
        Case{"ConsecutiveAndSwappedFullSibs",
             iped({{0, 0}, {0, 0}, {1, 2}, {1, 2}, {3, 4}, {3, 4}, {4, 3}}),
             {0, 0, 0, 0, 0.25, 0.25, 0.25}},
        Case{"NoIndividuals", iped({}), {}}),
    [](const auto& info) { return info.param.name; });

TEST(MeuwissenLuo, MatchesTheTabularMethodOnALargerPedigree) {
  // Many shared ancestors, selfing and one-parent rows exercise the list
  // linking far more than the small examples.
  for (uint32_t seed : {1u, 2u, 3u}) {
    const auto ped = testing::random_pedigree(60, seed);
    const auto expected = testing::dense_inbreeding(ped);
    const auto F = inbreeding(ped);
    for (size_t i = 1; i < ped.size(); ++i) {
      EXPECT_NEAR(F[i], expected[i], 1e-12) << "seed " << seed << " individual " << i;
    }
  }
}

TEST(MeuwissenLuo, SwappingParentColumnsChangesNoCoefficient) {
  const auto ped = testing::random_pedigree(60, 7);
  auto swapped = ped;
  for (auto& row : swapped) std::swap(row[0], row[1]);
  const auto F = inbreeding(ped);
  const auto G = inbreeding(swapped);
  for (size_t i = 1; i < ped.size(); ++i) EXPECT_EQ(G[i], F[i]) << "individual " << i;
}

TEST(MeuwissenLuo, WritesNoEntryBeyondN) {
  const auto ped = testing::full_sib_mating();
  std::vector<double> F(ped.size() + 1, 99.0);
  MEUWISSENLUO_IN_MEM(5, ped, F);
  EXPECT_EQ(F[6], 99.0);
  EXPECT_EQ(F[5], 0.25);
}

}  // namespace
}  // namespace torvalen
