/*
 * Pins the real table's probe slots in 8192 slots and its handling of signed zeros and NaNs. It
 * checks that growth keeps every index and that GET outside the keys returns +0.0. Keys are
 * compared by bit pattern throughout.
 */
#include "tables/table_real32.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "tables/modhashfun.h"
#include "testing/table_keys.h"

namespace torvalen {
namespace {

using testing::key_first_probing;

// Bits tell -0.0 from +0.0 and keep a NaN comparable with itself.
uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }

float blocker_for(int32_t slot, int32_t size) {
  return key_first_probing(
      slot, size, [](int32_t n) { return static_cast<float>(n + 2); },
      [](float k) { return HASHREAL32_SCAL(k); }, 0.0f);
}

TEST(TableReal32, ProbeSequences) {
  struct Case {
    float key;
    int32_t slots[3];
  };
  const Case cases[] = {
      {1.0f, {7226, 1218, 3654}}, {0.0f, {8125, 6182, 6973}}, {-0.0f, {3488, 7414, 4850}}};
  for (const Case& c : cases) {
    TABLEREAL32_T table(std::nullopt);
    for (int probe = 0; probe < 2; ++probe) {
      // The two blockers fill the key's first two slots, so the key must go to the third.
      table.ADD(blocker_for(c.slots[probe], 8192));
      ASSERT_EQ(table.slots()[c.slots[probe] - 1], probe + 1);
    }
    table.ADD(c.key);
    EXPECT_EQ(table.slots()[c.slots[2] - 1], 3) << "key " << c.key;
  }
}

TEST(TableReal32, BothZerosAreKeysOfTheirOwn) {
  TABLEREAL32_T table(std::nullopt);
  table.ADD(0.0f);
  // -0.0 == +0.0 as floats, but -0.0's own probe path reaches an empty slot first, giving -2.
  EXPECT_EQ(table.GETINDEX(-0.0f), -2);
  int32_t index = 0;
  bool is_new = false;
  table.ADD(-0.0f, &index, &is_new);
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(is_new);
  // 3488 is the first slot on -0.0's path, as the cases above show.
  EXPECT_EQ(table.slots()[3488 - 1], 2);
  EXPECT_EQ(table.GETINDEX(-0.0f), 2);
  EXPECT_EQ(table.GETINDEX(0.0f), 1);
  EXPECT_EQ(bits(table.GET(2)), bits(-0.0f));
}

// Built so that, once grown to 8 slots, the probe path of -0.0 passes the
// slot of +0.0 before an empty one: re-adding it by comparison would merge
// it into +0.0 and shift the later indices. Every index must survive.
TEST(TableReal32, GrowthKeepsBothZerosAndEveryIndex) {
  // In 4 slots: b1 in slot 1, +0.0 (probes 1, 1, 2) in 2, b2 in 4 and -0.0
  // (probes 4, 3) in 3. In 8 slots: b1 in 5, +0.0 (probes 5, 4) in 4, b2 in
  // 8, and -0.0 probes 8, then 4.
  const float b1 = blocker_for(5, 8);
  const float b2 = blocker_for(8, 8);
  TABLEREAL32_T table(4);
  // With 4 stored and 4 > 0.8 × 4 = 3.2, the fifth ADD grows the table to 8 slots and then replays
  // the first four keys.
  const float keys[] = {b1, 0.0f, b2, -0.0f, -12345.0f};
  for (const float key : keys) {
    int32_t index = 0;
    bool is_new = false;
    table.ADD(key, &index, &is_new);
    // -0.0 is new too: in 4 slots its path never reaches +0.0.
    EXPECT_TRUE(is_new) << key;
  }
  EXPECT_EQ(table.GETSIZE(), 8);
  EXPECT_EQ(table.GETFILLED(), 5);
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(bits(table.GET(i)), bits(keys[i - 1])) << i;
  EXPECT_EQ(table.slots()[5 - 1], 1);
  EXPECT_EQ(table.slots()[4 - 1], 2);
  EXPECT_EQ(table.slots()[8 - 1], 3);
  EXPECT_EQ(table.GETINDEX(-12345.0f), 5);
  EXPECT_EQ(table.GETINDEX(b2), 3);
}

TEST(TableReal32, NanIsNeverFound) {
  // A quiet NaN with a fixed payload, checked bit for bit below.
  const float nan = std::bit_cast<float>(0x7FC01234u);
  TABLEREAL32_T table(std::nullopt);
  for (int32_t expected = 1; expected <= 3; ++expected) {
    int32_t index = 0;
    bool is_new = false;
    table.ADD(nan, &index, &is_new);
    // NaN == NaN is false, so each ADD stores the NaN again under a new index.
    EXPECT_EQ(index, expected);
    EXPECT_TRUE(is_new);
  }
  EXPECT_LT(table.GETINDEX(nan), 0);
  EXPECT_EQ(bits(table.GET(2)), 0x7FC01234u);
}

TEST(TableReal32, NansKeepTheirIndicesThroughGrowth) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  TABLEREAL32_T table(2);
  // NaNs go to indices 1, 3 and 5, and reals 1, 3, 5 to indices 2, 4, 6. Growth comes at the third
  // ADD (2 > 1.6, to 4 slots) and at the fifth (4 > 3.2, to 8 slots).
  for (int32_t n = 0; n < 6; ++n) table.ADD(n % 2 == 0 ? nan : static_cast<float>(n));
  EXPECT_EQ(table.GETFILLED(), 6);
  EXPECT_GE(table.GETSIZE(), 8);
  EXPECT_EQ(table.GETINDEX(5.0f), 6);
  EXPECT_EQ(table.GETINDEX(3.0f), 4);
  // Index 5 still holds a NaN after growth, so it compares unequal to itself.
  EXPECT_TRUE(table.GET(5) != table.GET(5));
}

TEST(TableReal32, GetOutsideTheKeysGivesPlusZero) {
  TABLEREAL32_T table(4);
  table.ADD(-0.0f);
  EXPECT_EQ(bits(table.GET(1)), bits(-0.0f));
  // 0u is the bit pattern of +0.0.
  for (const int32_t index : {2, 4, 9, 0, -3}) EXPECT_EQ(bits(table.GET(index)), 0u) << index;
}

}  // namespace
}  // namespace torvalen
