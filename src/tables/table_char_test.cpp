/*
 * Tests for the text-keyed table: the chained probe sequence, how a capacity becomes a
 * power-of-two size, key equality with trailing blanks ignored and long keys cut to KEYLEN,
 * optional outputs, GET and GETINDEX outside the stored keys or without usable slots, the exact
 * growth threshold, copies, moves and DESTROY, and the runs that end with exit codes 128 and 41.
 */
#include "tables/table_char.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tables/modhashfun.h"
#include "testing/fixed_width.h"
#include "testing/table_keys.h"

namespace torvalen {
namespace {

using testing::key_first_probing;
using testing::padded;

// Keys "DEU" plus nine digits, distinct for each n, so none trims or cuts into another.
std::string id_of(int32_t n) { return "DEU" + std::to_string(100000000 + n); }

// The key lands on its third probe once its first two slots are taken, so
// the table follows the chained sequence, not just the first hash.
TEST(TableChar, ProbeSequenceOfAbc) {
  struct Case {
    int32_t capacity;
    int32_t slots[3];
  };
  // For each size (8192 from capacity 5000, and 16) the slots of the first three probes of "abc".
  const Case cases[] = {{5000, {5238, 3226, 7733}}, {16, {6, 13, 2}}};
  for (const Case& c : cases) {
    TABLECHAR_T table(25, c.capacity);
    const int32_t size = table.GETSIZE();
    for (int probe = 0; probe < 2; ++probe) {
      // A key "x<n>" whose first probe falls on the slot; the assertion below checks it took that
      // slot under index probe + 1.
      const std::string blocker = key_first_probing(
          c.slots[probe], size, [](int32_t n) { return "x" + std::to_string(n); },
          [](const std::string& k) { return HASHCHAR(k); }, std::string("abc"));
      table.ADD(blocker);
      ASSERT_EQ(table.slots()[c.slots[probe] - 1], probe + 1) << blocker;
    }
    // Its first two slots hold other keys, so the lookup goes on to the still empty third slot.
    EXPECT_EQ(table.GETINDEX("abc"), -2);
    int32_t index = 0;
    bool is_new = false;
    table.ADD("abc", &index, &is_new);
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(is_new);
    EXPECT_EQ(table.slots()[c.slots[2] - 1], 3) << "size " << size;
  }
}

TEST(TableChar, CapacityGivesSize) {
  struct Case {
    std::optional<int32_t> capacity;
    int32_t size;
  };
  // Capacities round up to a power of two: 5000 to 8192 and 3 to 4; none gives 8192, and 0 or a
  // negative capacity gives no slots.
  const Case cases[] = {
      {std::nullopt, 8192}, {5000, 8192}, {8192, 8192}, {3, 4}, {1, 1}, {0, 0}, {-7, 0}};
  for (const Case& c : cases) {
    const TABLECHAR_T table(25, c.capacity);
    EXPECT_EQ(table.GETSIZE(), c.size);
    EXPECT_EQ(table.GETFILLED(), 0);
    EXPECT_EQ(static_cast<int32_t>(table.slots().size()), c.size);
  }
  const TABLECHAR_T declared;
  EXPECT_EQ(declared.GETSIZE(), 0);
  EXPECT_EQ(declared.GETFILLED(), 0);
}

TEST(TableChar, KeyEquality) {
  TABLECHAR_T table(25);
  struct Case {
    std::string key;
    int32_t index;
    bool is_new;
  };
  // Trailing blanks are ignored, leading blanks and case are not: " abc" and "ABC" are new keys,
  // "" and "     " both cut to the empty key 4, and " abc " finds 2.
  const Case cases[] = {
      {"abc", 1, true}, {"abc   ", 1, false}, {padded("abc", 25), 1, false}, {" abc", 2, true},
      {"ABC", 3, true}, {"", 4, true},        {"     ", 4, false},           {" abc ", 2, false},
  };
  for (const Case& c : cases) {
    int32_t index = 0;
    bool is_new = !c.is_new;
    table.ADD(c.key, &index, &is_new);
    EXPECT_EQ(index, c.index) << "'" << c.key << "'";
    EXPECT_EQ(is_new, c.is_new) << "'" << c.key << "'";
  }
  EXPECT_EQ(table.GETFILLED(), 4);
  // GET gives all KEYLEN characters, blank-filled.
  EXPECT_EQ(table.GET(1), padded("abc", 25));
  EXPECT_EQ(table.GET(2), padded(" abc", 25));
  EXPECT_EQ(table.GET(4), std::string(25, ' '));
  EXPECT_EQ(table.GETINDEX(""), 4);
  EXPECT_EQ(table.GETINDEX(std::string_view()), 4);
  EXPECT_EQ(table.GETINDEX("abc  "), 1);
}

TEST(TableChar, KeylenZeroCutsEveryKeyToTheEmptyOne) {
  // With KEYLEN 0 every key cuts to the empty one, so all share index 1 and GET gives an empty
  // view.
  TABLECHAR_T table(0, 4);
  int32_t index = 0;
  bool is_new = false;
  table.ADD("abc", &index, &is_new);
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(is_new);
  table.ADD(std::string_view(), &index, &is_new);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(is_new);
  EXPECT_EQ(table.GET(1), "");
}

TEST(TableChar, OutputsAreWrittenOnlyWhenPassed) {
  TABLECHAR_T table(25);
  table.ADD("one");
  int32_t index = 0;
  table.ADD("two", &index);
  EXPECT_EQ(index, 2);
  bool is_new = false;
  table.ADD("three", nullptr, &is_new);
  EXPECT_TRUE(is_new);
  EXPECT_EQ(table.GETINDEX("three"), 3);
}

TEST(TableChar, KeyLongerThanKeylenIsCutBeforeHashing) {
  // Only the first five characters count: "abcdefgh" is stored as "abcde", and any key starting
  // with "abcde" finds it.
  TABLECHAR_T table(5, 16);
  int32_t index = 0;
  bool is_new = false;
  table.ADD("abcdefgh", &index, &is_new);
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(is_new);
  EXPECT_EQ(table.GET(1), "abcde");
  EXPECT_EQ(table.GETINDEX("abcdefgh"), 1);
  EXPECT_EQ(table.GETINDEX("abcdeXYZ"), 1);
  EXPECT_EQ(table.GETINDEX("abcde"), 1);
  table.ADD("abcdezz", &index, &is_new);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(is_new);
  // Enough further keys to grow twice: the cut key keeps index 1 and no
  // key is merged with another.
  for (int32_t n = 0; n < 40; ++n) table.ADD(std::to_string(10000 + n) + "tail");
  // Each "100nn" + "tail" cuts to its five digits, so the 40 keys stay distinct and the last,
  // "10039", gets index 41.
  EXPECT_EQ(table.GETFILLED(), 41);
  EXPECT_GE(table.GETSIZE(), 64);
  EXPECT_EQ(table.GETINDEX("abcde"), 1);
  EXPECT_EQ(table.GETINDEX("10039"), 41);
}

TEST(TableChar, GetOutsideTheKeysGivesBlanks) {
  TABLECHAR_T table(7, 4);
  table.ADD("k");
  EXPECT_EQ(table.GET(1), "k      ");
  // Index 0, negative ones and ones past FILLED give KEYLEN blanks; the declared table has KEYLEN
  // 0, so an empty view.
  for (const int32_t index : {0, -1, 2, 4, 1000}) EXPECT_EQ(table.GET(index), "       ") << index;
  const TABLECHAR_T declared;
  EXPECT_EQ(declared.GET(1), "");
}

TEST(TableChar, GetIndexOnEmptyTables) {
  // With 2 slots one probe is made and meets an empty slot; with 1 or 0 slots min(SIZE, 5000) - 1
  // leaves no probe at all.
  EXPECT_EQ(TABLECHAR_T(25, 2).GETINDEX("abc"), -2);
  EXPECT_EQ(TABLECHAR_T(25).GETINDEX("abc"), -2);
  EXPECT_EQ(TABLECHAR_T(25, 1).GETINDEX("abc"), -1);
  EXPECT_EQ(TABLECHAR_T(25, 0).GETINDEX("abc"), -1);
  EXPECT_EQ(TABLECHAR_T().GETINDEX("abc"), -1);
}

// 0.8 x 8192 = 6553.6 in single precision: the ADD that finds 6554 keys
// grows first, even when its key is stored already; with 6553 it does not.
TEST(TableChar, GrowthThresholdKeepsEveryIndex) {
  TABLECHAR_T table(25);
  for (int32_t n = 1; n <= 6553; ++n) table.ADD(id_of(n));
  table.ADD(id_of(1));
  EXPECT_EQ(table.GETSIZE(), 8192);
  table.ADD(id_of(6554));
  EXPECT_EQ(table.GETSIZE(), 8192);
  int32_t index = 0;
  bool is_new = true;
  // Now 6554 > 6553.6: this ADD grows first (8192 times 1.5 is 12288, rounded to 16384), then
  // finds id_of(17) under its old index.
  table.ADD(id_of(17), &index, &is_new);
  EXPECT_EQ(table.GETSIZE(), 16384);
  EXPECT_EQ(index, 17);
  EXPECT_FALSE(is_new);
  EXPECT_EQ(table.GETFILLED(), 6554);
  for (int32_t n = 1; n <= 6554; ++n) {
    ASSERT_EQ(table.GETINDEX(id_of(n)), n);
    ASSERT_EQ(table.GET(n), padded(id_of(n), 25));
  }
  // Either -2 or -1 means absent, so only the sign is checked.
  EXPECT_LT(table.GETINDEX(id_of(6555)), 0);
}

TEST(TableChar, AddOfItsOwnStoredKeySurvivesGrowth) {
  TABLECHAR_T table(10, 2);
  table.ADD("first");
  table.ADD("second");
  table.ADD("third");  // grown to 4 slots by now
  int32_t index = 0;
  bool is_new = true;
  table.ADD("fourth");
  ASSERT_EQ(table.GETSIZE(), 4);
  // GET(2) views STORED, which growth leaves in place, so the key stays readable while this ADD
  // grows from 4 to 8 slots before it probes.
  table.ADD(table.GET(2), &index, &is_new);  // load test grows before probing
  EXPECT_EQ(table.GETSIZE(), 8);
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(is_new);
  EXPECT_EQ(table.GET(2), "second    ");
}

TEST(TableChar, TablesAreValues) {
  TABLECHAR_T original(25, 8);
  original.ADD("a");
  original.ADD("b");
  // The copy owns its own slots and keys: adding "c" to it leaves the original with 2 keys and "c"
  // unfound.
  TABLECHAR_T copy = original;
  copy.ADD("c");
  EXPECT_EQ(original.GETFILLED(), 2);
  EXPECT_EQ(original.GETINDEX("c"), -2);
  EXPECT_EQ(copy.GETINDEX("c"), 3);

  TABLECHAR_T moved = std::move(copy);
  EXPECT_EQ(moved.GETFILLED(), 3);
  EXPECT_EQ(moved.GET(3), padded("c", 25));
  // The move exchanges every member with an empty one, so the moved-from table has no keys and no
  // slots.
  EXPECT_EQ(copy.GETFILLED(), 0);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(copy.GETSIZE(), 0);

  moved = CONSTRUCTOR_TABLECHAR_T(25, 4);
  EXPECT_EQ(moved.GETFILLED(), 0);
  EXPECT_EQ(moved.GETSIZE(), 4);

  original.DESTROY();
  EXPECT_EQ(original.GETFILLED(), 0);
  EXPECT_EQ(original.GETSIZE(), 0);
  EXPECT_TRUE(original.slots().empty());
  // With no slots left no probe is made, so -1.
  EXPECT_EQ(original.GETINDEX("a"), -1);
}

TEST(TableCharDeathTest, NoSlotEndsTheRun) {
  const std::optional<int32_t> capacities[] = {1, 0, -3};
  // With at most one slot a series makes no probe; after the second series ADD takes the collision
  // stop, expected to exit with code 128 and this message.
  for (const auto capacity : capacities) {
    EXPECT_EXIT(
        {
          TABLECHAR_T table(25, capacity);
          table.ADD("abc");
        },
        ::testing::ExitedWithCode(128), "^too many collisions\r?\n$");
  }
  EXPECT_EXIT(
      {
        TABLECHAR_T table;
        table.ADD("abc");
      },
      ::testing::ExitedWithCode(128), "^too many collisions\r?\n$");
}

TEST(TableCharDeathTest, CapacityAbove2To30EndsTheRun) {
  // One slot more than 2 to the 30th: the constructor ends the run with code 41.
  EXPECT_EXIT(TABLECHAR_T(25, 1073741825), ::testing::ExitedWithCode(41),
              "table capacity above 1073741824 slots");
}

}  // namespace
}  // namespace torvalen
