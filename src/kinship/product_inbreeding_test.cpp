#include "kinship/product_inbreeding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "testing/meuwissen_luo_literal.h"
#include "testing/relationship_model.h"
#include "testing/test_pedigrees.h"

namespace torvalen {
namespace {

using testing::iped;

std::vector<double> product(const std::vector<Parents>& ped, const std::vector<double>& DI,
                            const std::vector<int32_t>& members,
                            size_t most_union = kMostLaneUnion) {
  std::vector<int32_t> INCL_AV{0};
  INCL_AV.insert(INCL_AV.end(), members.begin(), members.end());
  return product_inbreeding(static_cast<int32_t>(ped.size() - 1), ped, DI, INCL_AV,
                            static_cast<int32_t>(members.size()), most_union);
}

struct Case {
  std::string name;
  std::vector<Parents> ped;
  std::vector<double> DI;  // 0..N, entry 0 unused
  std::vector<int32_t> members;
  std::vector<double> FSTAR;  // per member
  friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

// Values worked out by hand; all are exact binary fractions. DI is the run's,
// from coefficients read: an individual's own coefficient never enters it.
class ProductInbreedingExamples : public ::testing::TestWithParam<Case> {};

TEST_P(ProductInbreedingExamples, GiveTheProductsDiagonalLessOne) {
  const Case& c = GetParam();
  const std::vector<double> FSTAR = product(c.ped, c.DI, c.members);
  ASSERT_EQ(FSTAR.size(), c.members.size() + 1);
  for (size_t L = 1; L < FSTAR.size(); ++L) {
    EXPECT_EQ(FSTAR[L], c.FSTAR[L - 1]) << "member " << c.members[L - 1];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pedigrees, ProductInbreedingExamples,
    ::testing::Values(
        // S1 1, D1 2, X 3 of them, S2 4, D2 5, Y 6 of them; whatever X's
        // coefficient read, -1 + 0.5 + 1/4 + 1/4 = 0.
        Case{"UnrelatedParents",
             iped({{0, 0}, {0, 0}, {1, 2}, {0, 0}, {0, 0}, {4, 5}}),
             {0, 1, 1, 0.5, 1, 1, 0.5},
             {3, 6},
             {0, 0}},
        // P 3 and Q 4 full sibs of 1 x 2, X 5 = P x Q: -1 + 0.5 + (1/4)(0.5)
        // twice + (1/2)^2 (1) twice = 0.25.
        Case{"FullSibParents",
             iped({{0, 0}, {0, 0}, {1, 2}, {1, 2}, {3, 4}, {0, 0}, {0, 0}, {1, 7}}),
             {0, 1, 1, 0.5, 0.5, 0.5, 1, 1, 0.5},
             {5, 8},
             {0.25, 0}},
        // 3 of 1 x 2 read as 0.5, so 4, of 3 and an unknown dam, has
        // DI 0.75 - 0.5/4: the walk runs for it all the same, -1 + 0.625 +
        // (1/4)(0.5) + (1/16)(1) twice = -0.125, below 0.
        Case{"UnknownParentIsWalked",
             iped({{0, 0}, {0, 0}, {1, 2}, {3, 0}}),
             {0, 1, 1, 0.5, 0.625},
             {4, 1},
             {-0.125, 0}},
        // 2 of 1 x 1 takes L = 1 at 1: -1 + 0.5 + 1 = 0.5; in the dam column
        // alone, 3 of 0 x 2: -1 + 0.75 + (1/4)(0.5 + 1) = 0.125.
        Case{"SelfingAndDamOnly",
             iped({{0, 0}, {1, 1}, {0, 2}}),
             {0, 1, 0.5, 0.75},
             {2, 3},
             {0.5, 0.125}}),
    [](const auto& info) { return info.param.name; });

// A coefficient of every individual drawn in 0..1, as a file of another
// pedigree might give them, and the run's DI from them.
std::vector<double> drawn_d_diagonal(const std::vector<Parents>& ped, uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::vector<double> F(ped.size(), 0.0);
  for (size_t i = 1; i < F.size(); ++i) F[i] = unit(gen);
  return testing::d_diagonal(ped, F);
}

TEST(ProductInbreeding, MatchesTheDenseProductsDiagonal) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    const auto ped = testing::random_pedigree(60, seed);
    const auto DI = drawn_d_diagonal(ped, seed);
    const auto A = testing::dense_relationships_with_d(ped, DI);
    std::vector<int32_t> everyone;
    for (int32_t i = 1; i < static_cast<int32_t>(ped.size()); ++i) everyone.push_back(i);
    const auto FSTAR = product(ped, DI, everyone);
    for (int32_t i = 1; i < static_cast<int32_t>(ped.size()); ++i) {
      EXPECT_NEAR(FSTAR[static_cast<size_t>(i)] + 1.0, A[i][i], 1e-12)
          << "seed " << seed << " individual " << i;
    }
  }
}

// A sire used 53 times: its offspring are walked in lanes, 32 and then 22
// (one is listed twice). Some are offspring of its daughters, whose walks
// hold them; one has it in the dam column, one as both parents, one has
// an unknown dam. The sire itself, of parents used once, is walked alone;
// so is every member when the lanes may span no ancestors at all.
TEST(ProductInbreeding, LanesOfOneHeldParentGiveTheListWalkBitForBit) {
  std::vector<Parents> ped{{0, 0}, {0, 0}, {0, 0}, {1, 2}};
  for (int32_t k = 0; k < 40; ++k) ped.push_back({0, 0});           // dams 4..43
  for (int32_t k = 0; k < 40; ++k) ped.push_back({3, 4 + k});       // 44..83
  for (int32_t k = 0; k < 10; ++k) ped.push_back({3, 44 + 2 * k});  // 84..93
  ped.push_back({45, 3});                                           // 94
  ped.push_back({3, 3});                                            // 95
  ped.push_back({3, 0});                                            // 96
  const auto DI = drawn_d_diagonal(ped, 5);
  std::vector<int32_t> members{3, 44};
  for (int32_t i = 44; i <= 96; ++i) members.push_back(i);

  for (const size_t most_union : {kMostLaneUnion, size_t{0}}) {
    const auto FSTAR = product(ped, DI, members, most_union);
    for (size_t L = 1; L < FSTAR.size(); ++L) {
      const double walked = testing::literal_walk_with_d(ped, DI, members[L - 1]);
      EXPECT_EQ(std::bit_cast<uint64_t>(FSTAR[L]), std::bit_cast<uint64_t>(walked))
          << "member " << members[L - 1] << ", lanes spanning " << most_union << ": " << FSTAR[L]
          << " against " << walked;
    }
  }
}

TEST(ProductInbreeding, NoMembersGiveNoValues) {
  const auto ped = testing::full_sib_mating();
  EXPECT_EQ(product(ped, {0, 1, 1, 0.5, 0.5, 0.5}, {}), std::vector<double>{0.0});
}

}  // namespace
}  // namespace torvalen
