/*
 * Tests the integer-vector table against worked probe slots, find-or-insert results, rejection of
 * wrong-length keys, the zero-length key and GET outside the stored indices. Blocking keys fill
 * chosen slots first, so a later key is forced onto its second or third probe.
 */
#include "tables/table_arr_int32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tables/modhashfun.h"
#include "testing/table_keys.h"

namespace torvalen {
namespace {

using testing::key_first_probing;
using Key = std::vector<int32_t>;

// The candidate keys are avoid's length, with 1000 + n first and 7 elsewhere, hashed with
// HASHINT32; the tests rely on the key given back landing in `slot`.
Key blocker_for(int32_t slot, int32_t size, const Key& avoid) {
  return key_first_probing(
      slot, size,
      [&avoid](int32_t n) {
        Key key(avoid.size(), 7);
        key[0] = 1000 + n;
        return key;
      },
      [](const Key& k) { return HASHINT32(k); }, avoid);
}

TEST(TableArrInt32, ProbeSequences) {
  struct Case {
    Key key;
    std::optional<int32_t> capacity;
    int32_t slots[3];
  };
  // Capacity 10 gives 16 slots, where {1, 2, 3} probes 10, 7, 2; the default capacity gives 8192
  // slots, where it probes 6874, 257, 2074.
  const Case cases[] = {{{1, 2, 3}, 10, {10, 7, 2}}, {{1, 2, 3}, std::nullopt, {6874, 257, 2074}}};
  for (const Case& c : cases) {
    TABLE_ARRINT32_T table(3, c.capacity);
    for (int probe = 0; probe < 2; ++probe) {
      table.ADD(blocker_for(c.slots[probe], table.GETSIZE(), c.key));
      ASSERT_EQ(table.slots()[c.slots[probe] - 1], probe + 1);
    }
    // The search ends at the empty third slot, and this table reports that as -1.
    EXPECT_EQ(table.GETINDEX(c.key), -1);  // meets an empty slot: still -1
    table.ADD(c.key);
    EXPECT_EQ(table.slots()[c.slots[2] - 1], 3) << "size " << table.GETSIZE();
  }
}

// The one-element key [1] probes 15, 3, 3 in 16 slots: a hash of the vector,
// not the integer table's three-word hash.
TEST(TableArrInt32, OneElementKeyHasItsOwnProbes) {
  const Key one = {1};
  TABLE_ARRINT32_T table(1, 16);
  table.ADD(one);
  EXPECT_EQ(table.slots()[15 - 1], 1);

  TABLE_ARRINT32_T blocked(1, 16);
  blocked.ADD(blocker_for(15, 16, one));
  blocked.ADD(one);
  // The blocker holds index 1 in slot 15, so [1] moves on to its second probe, slot 3, as index 2.
  EXPECT_EQ(blocked.slots()[3 - 1], 2);
}

TEST(TableArrInt32, AddFindsOrInserts) {
  const Key key = {1, 2, 3};
  TABLE_ARRINT32_T table(3, 10);
  ASSERT_EQ(table.GETSIZE(), 16);
  int32_t index = 0;
  bool is_new = false;
  table.ADD(key, &index, &is_new);
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(is_new);
  EXPECT_EQ(table.slots()[10 - 1], 1);
  table.ADD(key, &index, &is_new);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(is_new);
  EXPECT_EQ(table.GETFILLED(), 1);
  const Key zeros = {0, 0, 0};
  // The all-zero vector is an ordinary key, because an empty slot is marked in ID, not in STORED.
  table.ADD(zeros, &index, &is_new);
  EXPECT_EQ(index, 2);
  EXPECT_TRUE(is_new);
  EXPECT_EQ(table.GETINDEX(zeros), 2);
  // Keys lie column by column, unused columns zero.
  Key expected(3 * 16, 0);
  expected[0] = 1;
  expected[1] = 2;
  expected[2] = 3;
  EXPECT_EQ(table.stored(), expected);
}

TEST(TableArrInt32, WrongLengthIsNeitherStoredNorFound) {
  TABLE_ARRINT32_T table(2, 2);
  const Key a = {1, 1};
  const Key b = {2, 2};
  table.ADD(a);
  table.ADD(b);
  ASSERT_EQ(table.GETSIZE(), 2);  // load 2 > 1.6: the next right-length ADD grows
  for (const Key& wrong : {Key{}, Key{1}, Key{1, 1, 1}}) {
    int32_t index = 0;
    bool is_new = true;
    table.ADD(wrong, &index, &is_new);
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(is_new);
    EXPECT_EQ(table.GETINDEX(wrong), -1);
  }
  EXPECT_EQ(table.GETFILLED(), 2);
  // A wrong-length key returns before the load test, so the table stays at 2 slots although FILLED
  // 2 exceeds 1.6.
  EXPECT_EQ(table.GETSIZE(), 2);
  // A stored key still grows the table first, then keeps its index.
  int32_t index = 0;
  bool is_new = true;
  table.ADD(a, &index, &is_new);
  // Growth asks for 2 x 1.5 = 3 slots, which rounds up to 4.
  EXPECT_EQ(table.GETSIZE(), 4);
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(is_new);
  EXPECT_EQ(table.GETINDEX(b), 2);
}

TEST(TableArrInt32, KeylenZeroHoldsOneKey) {
  for (const int32_t keylen : {0, -4}) {
    TABLE_ARRINT32_T table(keylen, 8);
    EXPECT_EQ(table.keylen(), 0);
    int32_t index = 0;
    bool is_new = false;
    // With KEYLEN 0 every empty vector equals the one stored column, so a second ADD finds index
    // 1.
    table.ADD(Key{}, &index, &is_new);
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(is_new);
    table.ADD(Key{}, &index, &is_new);
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(is_new);
    table.ADD(Key{5}, &index, &is_new);
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(table.GET(1).empty());
    EXPECT_EQ(table.GETFILLED(), 1);
  }
}

TEST(TableArrInt32, GetGivesCopiesAndZerosOutsideTheKeys) {
  TABLE_ARRINT32_T table(2, 4);
  table.ADD(Key{-5, 6});
  EXPECT_EQ(table.GET(1), (Key{-5, 6}));
  // Indices 2 and 4 lie inside SIZE but above FILLED, so they give zeros just as 0, -1 and 99 do.
  for (const int32_t index : {2, 4, 99, 0, -1}) EXPECT_EQ(table.GET(index), (Key{0, 0})) << index;
}

}  // namespace
}  // namespace torvalen
