/*
 * Tests for the real-vector table: +0.0 and -0.0 are kept as separate keys with their own indices
 * and slots, growth from 4 to 8 slots keeps both zeros and every index, a key holding a NaN is
 * added anew each time and never found, and a key of the wrong length gets -1 without being
 * stored.
 */
#include "tables/table_arr_real32.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "tables/modhashfun.h"
#include "testing/table_keys.h"

namespace torvalen {
namespace {

using testing::key_first_probing;
using Key = std::vector<float>;

// Checks compare bit patterns, since +0.0 == -0.0 as floats would hide a swapped zero.
uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }

TEST(TableArrReal32, BothZerosAreKeysOfTheirOwn) {
  TABLE_ARRREAL32_T table(1, 16);
  const Key plus = {0.0f};
  const Key minus = {-0.0f};
  int32_t index = 0;
  bool is_new = false;
  table.ADD(plus, &index, &is_new);
  EXPECT_EQ(index, 1);
  // slots() is indexed from 0 while slot numbers start at 1, hence the minus one.
  EXPECT_EQ(table.slots()[13 - 1], 1);
  table.ADD(minus, &index, &is_new);
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(is_new);
  EXPECT_EQ(table.slots()[16 - 1], 2);
  EXPECT_EQ(table.GETINDEX(plus), 1);
  EXPECT_EQ(table.GETINDEX(minus), 2);
  // The stored element keeps its sign bit, so GET of index 2 gives back -0.0.
  EXPECT_EQ(bits(table.GET(2)[0]), bits(-0.0f));
}

// As for the real table: after growth to 8 slots the path of [-0.0] passes
// the slot of [+0.0] before an empty one; no index may move.
TEST(TableArrReal32, GrowthKeepsBothZerosAndEveryIndex) {
  auto blocker_for = [](int32_t slot) {
    return key_first_probing(
        slot, 8, [](int32_t n) { return Key{static_cast<float>(n + 2)}; },
        [](const Key& k) { return HASHREAL32(k); }, Key{0.0f});
  };
  const Key keys[] = {blocker_for(5), {0.0f}, blocker_for(8), {-0.0f}, {-12345.0f}};
  TABLE_ARRREAL32_T table(1, 4);
  for (const Key& key : keys) {
    bool is_new = false;
    // Only is_new is asked for; a null index pointer is allowed.
    table.ADD(key, nullptr, &is_new);
    EXPECT_TRUE(is_new) << key[0];
  }
  EXPECT_EQ(table.GETSIZE(), 8);
  EXPECT_EQ(table.GETFILLED(), 5);
  // Each element is checked by its bits, so both zeros must sit under their own first index after
  // growth.
  for (int32_t i = 1; i <= 5; ++i) EXPECT_EQ(bits(table.GET(i)[0]), bits(keys[i - 1][0])) << i;
  EXPECT_EQ(table.GETINDEX(keys[4]), 5);
}

TEST(TableArrReal32, KeyWithNanIsNeverFound) {
  const Key key = {1.0f, std::numeric_limits<float>::quiet_NaN()};
  TABLE_ARRREAL32_T table(2);
  // The NaN never equals itself element by element, so every ADD of this key is new and gets the
  // next index.
  for (int32_t expected = 1; expected <= 3; ++expected) {
    int32_t index = 0;
    bool is_new = false;
    table.ADD(key, &index, &is_new);
    EXPECT_EQ(index, expected);
    EXPECT_TRUE(is_new);
  }
  EXPECT_EQ(table.GETINDEX(key), -1);
  EXPECT_EQ(table.GETFILLED(), 3);
}

TEST(TableArrReal32, WrongLengthAndAbsentKeysGiveMinusOne) {
  TABLE_ARRREAL32_T table(2, 16);
  // Unlike the text table, an absent key here gives -1, not -2.
  EXPECT_EQ(table.GETINDEX(Key{1.0f, 2.0f}), -1);
  int32_t index = 0;
  bool is_new = true;
  // A one-element key in a two-element table gets -1 and is_new false, and nothing is stored.
  table.ADD(Key{1.0f}, &index, &is_new);
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(is_new);
  EXPECT_EQ(table.GETFILLED(), 0);
  // An index outside 1..FILLED gives keylen unused elements, each +0.0.
  EXPECT_EQ(table.GET(1), (Key{0.0f, 0.0f}));
}

}  // namespace
}  // namespace torvalen
