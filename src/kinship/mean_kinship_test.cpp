#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "kinship/individual_mean_kinship.h"
#include "kinship/population_mean_kinship.h"
#include "records/channel.h"
#include "testing/files.h"
#include "testing/scratch_folder.h"
#include "testing/test_pedigrees.h"

namespace torvalen {
namespace {

// The full-sib mating (F(5) = 0.25) with its D diagonal, F(0) = 0.0 as the
// D diagonal leaves it.
struct FullSibFixture {
  Pedigree pedigree;
  Statistics statistics;
  Lists lists;
  Results results;

  explicit FullSibFixture(std::vector<int32_t> incl, std::vector<int32_t> comp = {}) {
    pedigree.N = 5;
    pedigree.IPED = testing::full_sib_mating();
    statistics.F = {0, 0, 0, 0, 0, 0.25};
    statistics.DI = {0, 1.0, 1.0, 0.5, 0.5, 0.5};
    lists.NINCL = static_cast<int32_t>(incl.size());
    lists.INCL_AV = {0};
    lists.INCL_AV.insert(lists.INCL_AV.end(), incl.begin(), incl.end());
    lists.NC = static_cast<int32_t>(comp.size());
    lists.COMP_AV = {0};
    lists.COMP_AV.insert(lists.COMP_AV.end(), comp.begin(), comp.end());
  }
};

std::vector<double> mean_kinships(const Results& results) {
  std::vector<double> values;
  for (size_t p = 1; p < results.AVREL.size(); ++p) values.push_back(results.AVREL[p][0]);
  return values;
}

TEST(CompAvPedRel, WorkedExampleIncludesTheSelfKinshipOfAMember) {
  FullSibFixture f({3, 4, 5}, {1, 5, 1});
  COMP_AV_PED_REL(f.pedigree, f.statistics, f.lists, f.results);
  // 1: kinship 0.25 with each of 3, 4, 5. 5: (0.375 + 0.375 + 0.625) / 3.
  // Listed twice, 1 gets two equal rows.
  EXPECT_EQ(mean_kinships(f.results), (std::vector<double>{0.25, 1.375 / 3, 0.25}));
}

TEST(CompAvPedRel, MemberListedTwiceIsMarkedOnceButCountedTwice) {
  FullSibFixture f({3, 3, 5}, {1, 5});
  COMP_AV_PED_REL(f.pedigree, f.statistics, f.lists, f.results);
  EXPECT_EQ(mean_kinships(f.results), (std::vector<double>{0.5 / 3, 1.0 / 3}));
}

TEST(CompAvPedRel, EmptyReportListGivesNoRows) {
  FullSibFixture f({3, 4, 5});
  COMP_AV_PED_REL(f.pedigree, f.statistics, f.lists, f.results);
  EXPECT_TRUE(mean_kinships(f.results).empty());
}

// Runs COMP_POP_AV_PED_REL with its log on a scratch file; returns the log.
std::string run_population(FullSibFixture& f, int32_t NQUANT, bool coefficients_read = false) {
  const testing::ScratchFolder folder;
  const std::string path = folder.path("log.txt");
  {
    OutputChannel log(unit::kLog, path);
    COMP_POP_AV_PED_REL(f.pedigree, f.statistics, f.lists, NQUANT, coefficients_read, log,
                        f.results);
    log.close();
  }
  return testing::read_file(path);
}

const std::string kMeanLine =
    "  Population mean kinship:   0.333333333333333     \r\n"
    "  Mean kinship quantiles \r\n";

TEST(CompPopAvPedRel, WorkedExampleSortsComputesAndLogs) {
  // Members 3, 4 and 5: V = (2.25, 2.25, 2.75) and self-relationships 1, 1,
  // 1.25 leave 1.25, 1.25 and 1.5 over two others, halved.
  FullSibFixture f({3, 4, 5});
  const std::string log = run_population(f, 2);
  ASSERT_EQ(f.results.POPAVREL.size(), 4u);
  EXPECT_EQ(f.results.POPAVREL[1], (std::array<double, 2>{0.3125, 2}));
  EXPECT_EQ(f.results.POPAVREL[2], (std::array<double, 2>{0.3125, 1}));
  EXPECT_EQ(f.results.POPAVREL[3], (std::array<double, 2>{0.375, 3}));
  EXPECT_EQ(f.results.POPMK, 1.0 / 3);
  EXPECT_EQ(f.results.QUANTILES, (std::vector<double>{0, 0.3125, 0.375}));
  // 0.3125 to three decimals is a tie and goes to the even digit.
  EXPECT_EQ(log, kMeanLine +
                     "  Number of quantiles:            2\r\n"
                     "  Boundaries:\r\n"
                     " from 1 to 2: 0.312\r\n");
}

TEST(CompPopAvPedRel, BoundaryLinesFollowTheNumberOfQuantiles) {
  struct Case {
    int32_t NQUANT;
    std::vector<double> quantiles;
    std::string tail;
  } cases[] = {
      {4,
       {0, 0.3125, 0.3125, 0.3125, 0.375},
       "  Number of quantiles:            4\r\n  Boundaries:\r\n"
       " from 1 to 2: 0.312\r\n from 2 to 3: 0.312\r\n from 3 to 4: 0.312\r\n"},
      {1, {0, 0.375}, "  Number of quantiles:            1\r\n  Boundaries:\r\n"},
      {0, {0}, "  Number of quantiles:            0\r\n  Boundaries:\r\n"},
      {-3, {0}, "  Number of quantiles:           -3\r\n  Boundaries:\r\n"},
  };
  for (const Case& c : cases) {
    FullSibFixture f({3, 4, 5});
    EXPECT_EQ(run_population(f, c.NQUANT), kMeanLine + c.tail) << c.NQUANT;
    EXPECT_EQ(f.results.QUANTILES, c.quantiles) << c.NQUANT;
  }
}

TEST(CompPopAvPedRel, CoefficientsReadTakeOutTheProductsSelfRelationship) {
  // 5 read as 0.5, not its 0.25, and 3 as 0.125, not 0: DI is the same, for
  // neither enters its own, and so is V. The product's self-relationships,
  // 1, 1 and 1.25, leave the worked example's values; 1 + F would take out
  // 1.125 and 1.5 and give 3 (2.25 - 1.125)/4 = 0.28125 and 5 0.3125.
  for (const bool read : {true, false}) {
    FullSibFixture f({3, 4, 5});
    f.statistics.F[3] = 0.125;
    f.statistics.F[5] = 0.5;
    run_population(f, 2, read);
    std::vector<std::array<double, 2>> rows(f.results.POPAVREL.begin() + 1,
                                            f.results.POPAVREL.end());
    if (read) {
      EXPECT_EQ(rows, (std::vector<std::array<double, 2>>{{0.3125, 2}, {0.3125, 1}, {0.375, 3}}));
    } else {
      EXPECT_EQ(rows, (std::vector<std::array<double, 2>>{{0.28125, 1}, {0.3125, 3}, {0.3125, 2}}));
    }
  }
}

TEST(CompPopAvPedRel, MemberListedTwiceHasTwoRows) {
  // 3 twice and 5: V(3) = 1.75, V(5) = 2.0; every row is 0.1875, and three
  // equal keys leave the sort as the rows from positions 2, 3, 1.
  FullSibFixture f({3, 3, 5});
  run_population(f, 2);
  std::vector<std::array<double, 2>> rows(f.results.POPAVREL.begin() + 1, f.results.POPAVREL.end());
  EXPECT_EQ(rows, (std::vector<std::array<double, 2>>{{0.1875, 2}, {0.1875, 3}, {0.1875, 1}}));
  EXPECT_EQ(f.results.POPMK, 0.1875);
}

}  // namespace
}  // namespace torvalen
