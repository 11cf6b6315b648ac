/*
 * Tests compute_generation_statistics against hand-worked pedigrees, and on random pedigrees
 * against by_sweeps, a direct rendering of the sweep definition. Each case goes through compute,
 * which writes the log into a scratch folder and reads the file back, so log lines compare byte
 * for byte, line ends included.
 */
#include "run/generation_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/scratch_folder.h"
#include "testing/test_pedigrees.h"

namespace torvalen {
namespace {

using testing::pedigree_in_new_numbering;
using testing::read_file;
using testing::ScratchFolder;

// The statistics, the number of generations and the log of one pedigree.
struct Computed {
  Statistics statistics;
  int32_t IGEN = 0;
  std::string log;
};

Computed compute(const Pedigree& pedigree) {
  ScratchFolder folder;
  Computed result;
  {
    OutputChannel log(unit::kLog, folder.path("log.txt"));
    result.IGEN = compute_generation_statistics(pedigree, result.statistics, log);
  }
  result.log = read_file(folder.path("log.txt"));
  return result;
}

TEST(GenerationStatistics, SixIndividualExample) {
  const Computed result =
      compute(pedigree_in_new_numbering({{0, 0}, {0, 0}, {1, 2}, {1, 0}, {3, 4}, {3, 5}}));
  // ECG(5) comes from parents 3 and 4: 0.5 * (1.0 + 1.0) + 0.5 * (0.5 + 1.0) = 1.75.
  const Statistics& s = result.statistics;
  // Individual 6 is of generation 4 through parent 5, of generation 3 through parent 3; GEN(0)
  // keeps the start value 999.
  EXPECT_EQ(result.IGEN, 4);
  EXPECT_EQ(s.GEN, (std::vector<int32_t>{999, 1, 1, 2, 2, 3, 4}));
  // NCG is 0 for founders and for anyone with an unknown parent, such as 4. Individual 5 gets
  // min(1, 0) + 1 = 1, and 6 gets min(1, 1) + 1 = 2.
  EXPECT_EQ(std::vector<int32_t>(s.NCG.begin() + 1, s.NCG.end()),
            (std::vector<int32_t>{0, 0, 1, 0, 1, 2}));
  // ECG(6) is written only in sweep 3, from the final ECG(5) of 1.75.
  EXPECT_EQ(s.ECG, (std::vector<double>{-1.0, 0.0, 0.0, 1.0, 0.5, 1.75, 2.375}));
  // Each line ends in CR LF, and an empty free-form write gives a bare line end before each
  // heading.
  EXPECT_EQ(result.log,
            "\r\n"
            " Number of generations in the pedigree is 4\r\n"
            "\r\n"
            " Number of individuals in generation 1 is 2\r\n"
            " Number of individuals in generation 2 is 2\r\n"
            " Number of individuals in generation 3 is 1\r\n"
            " Number of individuals in generation 4 is 1\r\n");
}

TEST(GenerationStatistics, OneKnownParentCountsAlikeOnEitherSide) {
  // Individual 4's parents 2 and 3 each have NCG 0 and ECG 0.5. So 4 gets NCG 1 and ECG 0.5 * 1.5
  // + 0.5 * 1.5 = 1.5.
  const Computed result = compute(pedigree_in_new_numbering({{0, 0}, {1, 0}, {0, 1}, {2, 3}}));
  const Statistics& s = result.statistics;
  EXPECT_EQ(s.GEN, (std::vector<int32_t>{999, 1, 2, 2, 3}));
  EXPECT_EQ(std::vector<int32_t>(s.NCG.begin() + 1, s.NCG.end()),
            (std::vector<int32_t>{0, 0, 0, 1}));
  EXPECT_EQ(s.ECG, (std::vector<double>{-1.0, 0.0, 0.5, 0.5, 1.5}));
}

TEST(GenerationStatistics, FoundersOnlyAndNoIndividualsGiveOneGeneration) {
  EXPECT_EQ(compute(pedigree_in_new_numbering({{0, 0}, {0, 0}, {0, 0}})).log,
            "\r\n Number of generations in the pedigree is 1\r\n\r\n"
            " Number of individuals in generation 1 is 3\r\n");
  // With N = 0 the loop never runs and IGEN stays at its start of 1. Generation 1 is still
  // written, with 0 individuals.
  const Computed empty = compute(pedigree_in_new_numbering({}));
  EXPECT_EQ(empty.log,
            "\r\n Number of generations in the pedigree is 1\r\n\r\n"
            " Number of individuals in generation 1 is 0\r\n");
  // Only entry 0 exists, holding the start values 999 and -1.0.
  EXPECT_EQ(empty.statistics.GEN, std::vector<int32_t>{999});
  EXPECT_EQ(empty.statistics.ECG, std::vector<double>{-1.0});
}

TEST(GenerationStatistics, AThousandGenerationsLeaveTheFounderInGenerationOne) {
  // Sweep 999 must not take the unknown parent's start value 999 for a
  // generation.
  const int32_t N = 1001;
  Pedigree pedigree = pedigree_in_new_numbering({{0, 0}});
  // A chain: each individual's sire is the one before it and its dam is unknown, so individual i
  // is of generation i.
  for (int32_t i = 2; i <= N; ++i) pedigree.IPED.push_back(Parents{i - 1, 0});
  pedigree.N = N;
  const Computed result = compute(pedigree);
  EXPECT_EQ(result.IGEN, N);
  for (int32_t i = 1; i <= N; ++i) {
    ASSERT_EQ(result.statistics.GEN[static_cast<size_t>(i)], i);
    // The dam is unknown throughout, so no individual has a complete generation.
    ASSERT_EQ(result.statistics.NCG[static_cast<size_t>(i)], 0);
  }
  EXPECT_EQ(result.statistics.GEN[0], 999);
}

// The statistics as their definition gives them: one sweep per generation
// over the whole pedigree, updates seen at once, until a sweep changes
// nothing. The program reaches the same values in one pass.
Statistics by_sweeps(const std::vector<Parents>& IPED, int32_t& IGEN) {
  // `entries` includes entry 0, so IPED here holds the unused entry 0 ahead of individuals 1..N.
  const size_t entries = IPED.size();
  Statistics st;
  st.GEN.assign(entries, 999);
  st.NCG.assign(entries, 999);
  st.ECG.assign(entries, 0.0);
  st.ECG[0] = -1.0;
  for (size_t i = 1; i < entries; ++i) {
    if (IPED[i][0] == 0 && IPED[i][1] == 0) st.GEN[i] = 1, st.NCG[i] = 0, st.ECG[i] = 0.0;
  }
  IGEN = 0;
  bool updated = true;
  while (updated) {
    // IGEN is raised before each sweep, so the last sweep, which changes nothing, is counted too.
    // That makes IGEN the highest generation number, as the program returns it.
    ++IGEN;
    updated = false;
    for (size_t i = 1; i < entries; ++i) {
      const auto s = static_cast<size_t>(IPED[i][0]);
      const auto d = static_cast<size_t>(IPED[i][1]);
      // Only individuals with a parent of this sweep's generation are touched. An unknown parent's
      // start value 999 is kept out by the tests on s and d.
      if (!((s != 0 && st.GEN[s] == IGEN) || (d != 0 && st.GEN[d] == IGEN))) continue;
      st.GEN[i] = IGEN + 1;
      updated = true;
      // With one parent unknown there is no later parent to wait for: ECG is rewritten each time
      // the individual matches.
      if (s == 0 || d == 0) {
        st.NCG[i] = 0;
        st.ECG[i] = 0.5 * (st.ECG[s] + 1.0) + 0.5 * (st.ECG[d] + 1.0);
      } else {
        st.NCG[i] = std::min(st.NCG[s], st.NCG[d]) + 1;
        // With both parents known, ECG is written only in the sweep of the later parent, as the
        // one pass does.
        if (std::max(st.GEN[s], st.GEN[d]) == IGEN) {
          st.ECG[i] = 0.5 * (st.ECG[s] + 1.0) + 0.5 * (st.ECG[d] + 1.0);
        }
      }
    }
  }
  return st;
}

TEST(GenerationStatistics, OnePassLeavesWhatTheSweepsLeave) {
  // A fixed seed gives the same pedigrees on every run.
  std::mt19937 random(7);
  for (const int32_t N : {1, 2, 50, 3000}) {
    for (const int unknown_percent : {0, 10, 40}) {
      Pedigree pedigree = pedigree_in_new_numbering({});
      pedigree.N = N;
      for (int32_t i = 1; i <= N; ++i) {
        Parents parents{0, 0};
        for (int32_t& parent : parents) {
          // Recent parents more often, so that the pedigree gets deep.
          const int32_t span = std::min<int32_t>(i - 1, 1 + static_cast<int32_t>(random() % 40));
          if (span > 0 && static_cast<int>(random() % 100) >= unknown_percent) {
            // The parent lies between i - span and i - 1, always before i, so parents come before
            // offspring as both computations need.
            parent = i - 1 - static_cast<int32_t>(random() % static_cast<uint32_t>(span));
          }
        }
        pedigree.IPED.push_back(parents);
      }
      int32_t sweeps = 0;
      const Statistics expected = by_sweeps(pedigree.IPED, sweeps);
      const Computed result = compute(pedigree);
      EXPECT_EQ(result.IGEN, sweeps) << N;
      EXPECT_EQ(result.statistics.GEN, expected.GEN) << N;
      EXPECT_EQ(result.statistics.NCG, expected.NCG) << N;
      EXPECT_EQ(result.statistics.ECG, expected.ECG) << N;  // exact, not near
    }
  }
}

}  // namespace
}  // namespace torvalen
