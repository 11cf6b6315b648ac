/*
 * Pins the integer table's probe slots, its growth point and the values of ADD, GET and GETINDEX.
 * Blocker keys are placed on chosen slots, so a key's later probes can be observed through
 * slots(). slots() maps 1-based slots to indices, and stored() maps indices to keys.
 */
#include "tables/table_int32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tables/modhashfun.h"
#include "testing/table_keys.h"

namespace torvalen {
namespace {

using testing::key_first_probing;

// Integer keys 1, 0 and -1 in a default table: with their first two slots
// taken by other keys, each lands on its third.
TEST(TableInt32, ProbeSequences) {
  struct Case {
    int32_t key;
    int32_t slots[3];
  };
  // Each case lists the first three slots the key probes in 8192 slots.
  const Case cases[] = {{1, {5662, 4686, 1428}}, {0, {1194, 3641, 3650}}, {-1, {5827, 158, 696}}};
  for (const Case& c : cases) {
    TABLEINT32_T table(std::nullopt);
    // Blockers fill the key's first two slots, so the key has to settle in the third.
    for (int probe = 0; probe < 2; ++probe) {
      const int32_t blocker = key_first_probing(
          c.slots[probe], 8192, [](int32_t n) { return 1000 + n; },
          [](int32_t k) { return HASHINT32_SCAL(k); }, c.key);
      table.ADD(blocker);
      // Right after each ADD, the blocker's index (1, then 2) sits in the slot it was built for.
      ASSERT_EQ(table.slots()[c.slots[probe] - 1], probe + 1);
    }
    table.ADD(c.key);
    EXPECT_EQ(table.slots()[c.slots[2] - 1], 3) << "key " << c.key;
    EXPECT_EQ(table.GETINDEX(c.key), 3);
  }
}

// Key 1 in 16 slots probes 14, 14, 14, 7: a repeated slot is probed again.
TEST(TableInt32, RepeatedSlotInProbeSequence) {
  TABLEINT32_T table(16);
  const int32_t blocker = key_first_probing(
      14, 16, [](int32_t n) { return 1000 + n; }, [](int32_t k) { return HASHINT32_SCAL(k); }, 1);
  table.ADD(blocker);
  table.ADD(1);
  // Key 1 takes index 2 in slot 7, after all three probes of slot 14 hit the blocker.
  EXPECT_EQ(table.slots()[7 - 1], 2);
}

TEST(TableInt32, CapacityTwoExample) {
  // Two slots: key 1 lands in slot 2 and key 2 in slot 1.
  TABLEINT32_T table(2);
  struct Step {
    int32_t key;
    int32_t slot;
  };
  for (const Step step : {Step{1, 2}, Step{2, 1}}) {
    int32_t index = 0;
    bool is_new = false;
    table.ADD(step.key, &index, &is_new);
    EXPECT_EQ(index, step.key);
    EXPECT_TRUE(is_new);
    EXPECT_EQ(table.slots()[step.slot - 1], step.key);
  }
  int32_t index = 0;
  bool is_new = false;
  // With 2 keys stored and 2 > 0.8 × 2 = 1.6, this ADD first grows the table to 4 slots and then
  // stores key 3.
  table.ADD(3, &index, &is_new);
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(is_new);
  EXPECT_EQ(table.GETFILLED(), 3);
  EXPECT_EQ(table.GETSIZE(), 4);
  // After growth, indices 1 and 2 are placed again in new slots; 0 marks an empty slot.
  EXPECT_EQ(table.slots(), (std::vector<int32_t>{3, 1, 2, 0}));
  // Keys by index; the entry past FILLED is 0.
  EXPECT_EQ(table.stored(), (std::vector<int32_t>{1, 2, 3, 0}));
  // Both keys are absent, but the two negative codes record how each search ended.
  EXPECT_EQ(table.GETINDEX(4), -1);
  EXPECT_EQ(table.GETINDEX(5), -2);
  EXPECT_EQ(table.GETINDEX(2), 2);
}

TEST(TableInt32, GrowthThresholdKeepsEveryIndex) {
  TABLEINT32_T table(std::nullopt);
  for (int32_t n = 1; n <= 6553; ++n) table.ADD(-n);
  // A repeated key with 6553 stored causes no growth, because 6553 ≤ 6553.6.
  table.ADD(-1);
  EXPECT_EQ(table.GETSIZE(), 8192);
  // This stores the 6554th key while the size is still 8192. The next ADD finds 6554 > 6553.6 and
  // grows first, even though its key is already stored.
  table.ADD(-6554);
  int32_t index = 0;
  bool is_new = true;
  table.ADD(-6554, &index, &is_new);
  EXPECT_EQ(table.GETSIZE(), 16384);
  EXPECT_EQ(index, 6554);
  EXPECT_FALSE(is_new);
  for (int32_t n = 1; n <= 6554; ++n) {
    ASSERT_EQ(table.GETINDEX(-n), n);
    // GET returns the key held at an index.
    ASSERT_EQ(table.GET(n), -n);
  }
}

TEST(TableInt32, GetOutsideTheKeysGivesZero) {
  TABLEINT32_T table(4);
  table.ADD(0);
  table.ADD(-9);
  EXPECT_EQ(table.GET(2), -9);
  // Indices outside 1..FILLED give 0, the same value a real key 0 gives. GETINDEX(0) shows that 0
  // is a genuine key here.
  for (const int32_t index : {3, 4, 5, 100, 0, -1}) EXPECT_EQ(table.GET(index), 0) << index;
  EXPECT_EQ(table.GETINDEX(0), 1);
}

TEST(TableInt32, EmptyAndSlotlessTables) {
  EXPECT_EQ(TABLEINT32_T(std::nullopt).GETSIZE(), 8192);
  EXPECT_EQ(CONSTRUCTOR_TABLEINT32_T().GETSIZE(), 8192);
  // Only the 2-slot table has probes to search, so it returns -2. Capacity 1, capacity 0 and a
  // default-constructed table return -1.
  EXPECT_EQ(TABLEINT32_T(2).GETINDEX(7), -2);
  EXPECT_EQ(TABLEINT32_T(1).GETINDEX(7), -1);
  EXPECT_EQ(TABLEINT32_T(0).GETINDEX(7), -1);
  EXPECT_EQ(TABLEINT32_T().GETINDEX(7), -1);
}

}  // namespace
}  // namespace torvalen
