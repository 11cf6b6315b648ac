#include "run/renumbering.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "run/pedigree_input.h"
#include "testing/scratch_folder.h"
#include "testing/test_pedigrees.h"
#include "testing/test_settings.h"

namespace torvalen {
namespace {

using testing::iped;
using testing::pedigree_settings;
using testing::ScratchFolder;

// A pedigree by old number with the new numbers the walk must give.
struct OrderCase {
  const char* name;
  std::vector<Parents> PED;
  int32_t NFIRST;
  std::vector<int32_t> OLD2NEW;  // entries 1..N
};

const OrderCase kOrderCases[] = {
    {"no individuals", iped({}), 0, {}},
    {"founders keep their numbers", iped({{0, 0}, {0, 0}, {0, 0}}), 0, {1, 2, 3}},
    {"offspring recorded before its sire", iped({{2, 0}, {0, 0}}), 0, {2, 1}},
    {"A 0 0 and B A X, X without a record", iped({{0, 0}, {1, 3}, {0, 0}}), 0, {1, 3, 2}},
    {"the same individual as sire and dam", iped({{2, 2}, {0, 0}}), 0, {2, 1}},
    {"only a dam known", iped({{0, 3}, {0, 0}, {2, 0}}), 0, {3, 1, 2}},
    {"sire's line, sire, dam's line, dam, individual",
     iped({{2, 3}, {4, 0}, {5, 0}, {0, 0}, {0, 0}}),
     0,
     {5, 2, 4, 1, 3}},
    {"the last NFIRST first; the walk neither renumbers nor follows them",
     iped({{3, 0}, {0, 0}, {4, 0}, {0, 0}}),
     2,
     {3, 4, 1, 2}},
    {"NFIRST beyond N numbers every individual in old order", iped({{2, 0}, {0, 0}}), 5, {1, 2}},
};

TEST(GetOrder, HandsOutNewNumbersInDepthFirstPostOrder) {
  for (const OrderCase& c : kOrderCases) {
    const auto N = static_cast<int32_t>(c.PED.size()) - 1;
    std::vector<int32_t> ORDER = {9, 9, 9};  // earlier contents are discarded
    std::vector<int32_t> NEWID = {9};
    EXPECT_TRUE(GETORDER(c.PED, N, c.NFIRST, ORDER, &NEWID).empty()) << c.name;

    std::vector<int32_t> expected_newid{0};
    expected_newid.insert(expected_newid.end(), c.OLD2NEW.begin(), c.OLD2NEW.end());
    EXPECT_EQ(NEWID, expected_newid) << c.name;
    ASSERT_EQ(ORDER.size(), static_cast<size_t>(N) + 1) << c.name;
    for (int32_t old_number = 1; old_number <= N; ++old_number) {
      EXPECT_EQ(ORDER[static_cast<size_t>(NEWID[static_cast<size_t>(old_number)])], old_number)
          << c.name;
    }
  }
}

TEST(GetOrder, WalksTwoHundredThousandGenerationsWithoutRecursion) {
  // Old number j has sire j + 1: the walk from 1 goes down the whole chain
  // before it numbers anything, so the oldest ancestor gets new number 1.
  const int32_t N = 200000;
  std::vector<Parents> PED(static_cast<size_t>(N) + 1, Parents{0, 0});
  for (int32_t j = 1; j < N; ++j) PED[static_cast<size_t>(j)] = Parents{j + 1, 0};
  std::vector<int32_t> ORDER, NEWID;
  ASSERT_TRUE(GETORDER(PED, N, 0, ORDER, &NEWID).empty());
  for (int32_t j : {1, 2, N / 2, N - 1, N}) {
    EXPECT_EQ(NEWID[static_cast<size_t>(j)], N - j + 1) << "old number " << j;
  }
}

TEST(GetOrder, ReportsTheLoopItMeets) {
  struct Case {
    const char* name;
    std::vector<Parents> PED;
    PedigreeLoop loop;
  };
  const Case cases[] = {
      {"own sire", iped({{1, 0}}), {1, 1}},
      {"two individuals, each a parent of the other", iped({{2, 0}, {0, 1}}), {1, 2, 1}},
      {"a loop reached from a descendant leaves the descendant out",
       iped({{0, 0}, {3, 1}, {4, 0}, {0, 3}}),
       {3, 4, 3}},
  };
  for (const Case& c : cases) {
    std::vector<int32_t> ORDER;
    EXPECT_EQ(GETORDER(c.PED, static_cast<int32_t>(c.PED.size()) - 1, 0, ORDER), c.loop) << c.name;
  }
}

// The pedigree phase and the renumbering of a small file written into
// `folder`. A death test makes the folder outside its death statement: the
// stop ends the child before any destructor could remove it.
Pedigree renumbered(const std::string& content, const ScratchFolder& folder) {
  Pedigree pedigree;
  pedigree.IDTABLE = TABLECHAR_T(25);
  OutputChannel log(unit::kLog, folder.path("log.txt"));
  ::testing::internal::CaptureStdout();
  read_pedigree(pedigree_settings(), folder.write("ped.txt", content), pedigree, log);
  (void)::testing::internal::GetCapturedStdout();
  renumber(pedigree);
  return pedigree;
}
Pedigree renumbered(const std::string& content) {
  ScratchFolder folder;
  return renumbered(content, folder);
}

TEST(Renumber, WorkedExampleGivesItsArrays) {
  const Pedigree pedigree = renumbered("A G H\nB A K\nG 0 0\nH 0 0\n");
  EXPECT_EQ(pedigree.OLD2NEW, (std::vector<int32_t>{0, 3, 5, 1, 2, 4}));
  EXPECT_EQ(pedigree.NEW2OLD, (std::vector<int32_t>{0, 3, 4, 1, 5, 2}));
  // Rows 1..5; N exceeds CAP 4, so there is no row beyond N.
  EXPECT_EQ(pedigree.IPED, iped({{0, 0}, {0, 0}, {1, 2}, {0, 0}, {3, 4}}));
  EXPECT_EQ(pedigree.PED, iped({{3, 4}, {1, 5}, {0, 0}, {0, 0}, {0, 0}}));  // unchanged
}

TEST(Renumber, RowsBeyondNStayZero) {
  // 10 records give CAP 11: row 11 exists and is zero.
  std::string content;
  for (int i = 10; i >= 1; --i) {
    content += "I" + std::to_string(i) + (i > 1 ? " I" + std::to_string(i - 1) : " 0") + " 0\n";
  }
  const Pedigree pedigree = renumbered(content);
  ASSERT_EQ(pedigree.IPED.size(), 12u);
  EXPECT_EQ(pedigree.IPED[11], (Parents{0, 0}));
  for (int32_t i = 2; i <= 10; ++i)
    EXPECT_EQ(pedigree.IPED[static_cast<size_t>(i)], (Parents{i - 1, 0}));
}

TEST(RenumberDeathTest, LoopStopsNamingTheIdsAlongIt) {
  const ScratchFolder folder;
  EXPECT_EXIT(renumbered("C A 0\nA B 0\nB 0 A\n", folder), ::testing::ExitedWithCode(5),
              "pedigree loop.*: A -> B -> A");
  EXPECT_EXIT(renumbered("SELF SELF 0\n", folder), ::testing::ExitedWithCode(5), ": SELF -> SELF");
}

TEST(RenumberDeathTest, LongLoopNamesItsFirstTwentyAndCountsTheRest) {
  // L1's sire is L2, ..., L25's is L1: 25 individuals, 5 beyond the twenty.
  std::string content;
  std::string named = "L1";
  for (int k = 1; k <= 25; ++k) {
    content += "L" + std::to_string(k) + " L" + std::to_string(k % 25 + 1) + " 0\n";
    if (k >= 2 && k <= 20) named += " -> L" + std::to_string(k);
  }
  const ScratchFolder folder;
  EXPECT_EXIT(renumbered(content, folder), ::testing::ExitedWithCode(5),
              ": " + named + " -> \\.\\.\\. \\(5 more individuals\\) -> L1");
}

}  // namespace
}  // namespace torvalen
