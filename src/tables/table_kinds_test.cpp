// Behaviour every table kind shares, checked on each kind through the
// abstract table's virtual operations.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tables/modtable.h"

namespace torvalen {
namespace {

// Builds tables of one kind and distinct keys for them; owns the storage
// that the keys' views point into.
template <class Table>
struct Kind;

// The text keys "NLD1", "NLD2", ... live in a deque, whose emplace_back keeps earlier elements in
// place, so earlier TableKey views stay valid.
template <>
struct Kind<TABLECHAR_T> {
  static TABLECHAR_T make(std::optional<int32_t> capacity) { return TABLECHAR_T(25, capacity); }
  TableKey key(int32_t n) { return TableKey(texts.emplace_back("NLD" + std::to_string(n))); }
  // An integer key is of another kind than text.
  TableKey other_kind() { return TableKey(n_as_int); }
  TableKey declared_key() { return key(1); }
  std::deque<std::string> texts;
  int32_t n_as_int = 7;
};

template <>
struct Kind<TABLEINT32_T> {
  static TABLEINT32_T make(std::optional<int32_t> capacity) { return TABLEINT32_T(capacity); }
  // Multiples of 7919 are distinct; 6554 × 7919 is about 51.9 million, well inside int32.
  TableKey key(int32_t n) { return TableKey(n * 7919); }
  TableKey other_kind() { return TableKey(7.0f); }
  TableKey declared_key() { return key(1); }
};

template <>
struct Kind<TABLEREAL32_T> {
  static TABLEREAL32_T make(std::optional<int32_t> capacity) { return TABLEREAL32_T(capacity); }
  // Quarters of small integers are exact in float, so every key is distinct.
  TableKey key(int32_t n) { return TableKey(static_cast<float>(n) * 0.25f); }
  TableKey other_kind() { return TableKey(7); }
  TableKey declared_key() { return key(1); }
};

template <>
struct Kind<TABLE_ARRINT32_T> {
  static TABLE_ARRINT32_T make(std::optional<int32_t> capacity) {
    return TABLE_ARRINT32_T(2, capacity);
  }
  TableKey key(int32_t n) {
    // Vectors {n, -n} match the table's key length of 2 and are distinct for every n ≥ 1.
    return TableKey(std::span<const int32_t>(vectors.emplace_back(std::vector<int32_t>{n, -n})));
  }
  // A float vector is of another kind for an integer-vector table.
  TableKey other_kind() { return TableKey(std::span<const float>(reals)); }
  // A declared vector table has KEYLEN 0: only the empty key has its length.
  TableKey declared_key() { return TableKey(std::span<const int32_t>()); }
  std::deque<std::vector<int32_t>> vectors;
  std::vector<float> reals = {1.0f, 2.0f};
};

template <>
struct Kind<TABLE_ARRREAL32_T> {
  static TABLE_ARRREAL32_T make(std::optional<int32_t> capacity) {
    return TABLE_ARRREAL32_T(2, capacity);
  }
  TableKey key(int32_t n) {
    const float x = static_cast<float>(n);
    return TableKey(std::span<const float>(vectors.emplace_back(std::vector<float>{x, 0.5f})));
  }
  TableKey other_kind() { return TableKey(std::span<const int32_t>(ints)); }
  TableKey declared_key() { return TableKey(std::span<const float>()); }
  std::deque<std::vector<float>> vectors;
  std::vector<int32_t> ints = {1, 2};
};

// Two keys are the same when they are of one kind and equal bit for bit
// (texts with trailing blanks ignored).
bool same_key(const TableKey& a, const TableKey& b) {
  // Different variant alternatives mean different kinds, and such keys are never the same.
  if (a.value().index() != b.value().index()) return false;
  if (const auto* text = a.get_if<std::string_view>()) {
    std::string_view x = *text;
    // Here b holds the same alternative as a, so its get_if is non-null.
    std::string_view y = *b.get_if<std::string_view>();
    while (!x.empty() && x.back() == ' ') x.remove_suffix(1);
    while (!y.empty() && y.back() == ' ') y.remove_suffix(1);
    return x == y;
  }
  if (const auto* value = a.get_if<int32_t>()) return *value == *b.get_if<int32_t>();
  if (const auto* value = a.get_if<float>()) {
    // Comparing bits makes +0.0 and -0.0 differ and lets a NaN match its own pattern.
    return std::bit_cast<uint32_t>(*value) == std::bit_cast<uint32_t>(*b.get_if<float>());
  }
  if (const auto* values = a.get_if<std::span<const int32_t>>()) {
    return std::ranges::equal(*values, *b.get_if<std::span<const int32_t>>());
  }
  // Only the float-vector alternative is left.
  const auto& x = *a.get_if<std::span<const float>>();
  const auto& y = *b.get_if<std::span<const float>>();
  return std::ranges::equal(x, y, [](float p, float q) {
    return std::bit_cast<uint32_t>(p) == std::bit_cast<uint32_t>(q);
  });
}

template <class Table>
class TableKinds : public ::testing::Test {
 protected:
  Kind<Table> kind;
};

using AllKinds =
    ::testing::Types<TABLECHAR_T, TABLEINT32_T, TABLEREAL32_T, TABLE_ARRINT32_T, TABLE_ARRREAL32_T>;
TYPED_TEST_SUITE(TableKinds, AllKinds);

// 0.8 x 8192 = 6553.6 in single precision: the ADD that finds 6554 keys
// stored grows to 16384 slots first, even for a stored key, and every key
// keeps its index.
TYPED_TEST(TableKinds, GrowthThresholdKeepsEveryIndex) {
  auto concrete = Kind<TypeParam>::make(std::nullopt);
  // Going through the abstract base exercises the TableKey overloads.
  TABLEABSTRAT_T& table = concrete;
  std::vector<TableKey> keys;
  for (int32_t n = 1; n <= 6554; ++n) keys.push_back(this->kind.key(n));
  for (int32_t n = 1; n <= 6553; ++n) {
    int32_t index = 0;
    bool is_new = false;
    table.ADD(keys[n - 1], &index, &is_new);
    ASSERT_EQ(index, n);
    ASSERT_TRUE(is_new);
  }
  // A repeated key with 6553 stored: 6553 < 6553.6, so there is no growth.
  table.ADD(keys[0]);
  EXPECT_EQ(table.GETSIZE(), 8192);
  // The growth check runs before this insertion, so the 6554th key is stored at 8192 slots.
  table.ADD(keys[6553]);
  EXPECT_EQ(table.GETSIZE(), 8192);
  int32_t index = 0;
  bool is_new = true;
  // Now 6554 > 6553.6, so this ADD grows first, although key 100 is already present and keeps
  // index 100.
  table.ADD(keys[99], &index, &is_new);
  EXPECT_EQ(table.GETSIZE(), 16384);
  EXPECT_EQ(index, 100);
  EXPECT_FALSE(is_new);
  EXPECT_EQ(table.GETFILLED(), 6554);
  for (int32_t n = 1; n <= 6554; ++n) {
    ASSERT_EQ(table.GETINDEX(keys[n - 1]), n);
    TableKey stored;
    // GET fills a TableKey, which is then compared by bits.
    table.GET(n, stored);
    ASSERT_TRUE(same_key(stored, keys[n - 1])) << n;
  }
}

TYPED_TEST(TableKinds, KeyOfAnotherKindIsNeitherStoredNorFound) {
  auto concrete = Kind<TypeParam>::make(16);
  TABLEABSTRAT_T& table = concrete;
  table.ADD(this->kind.key(1));
  int32_t index = 0;
  bool is_new = true;
  table.ADD(this->kind.other_kind(), &index, &is_new);
  // A key of another kind gives -1 and false and stores nothing, so FILLED stays 1.
  EXPECT_EQ(index, -1);
  EXPECT_FALSE(is_new);
  EXPECT_EQ(table.GETINDEX(this->kind.other_kind()), -1);
  EXPECT_EQ(table.GETFILLED(), 1);
}

TYPED_TEST(TableKinds, TablesAreValues) {
  TypeParam original = Kind<TypeParam>::make(8);
  original.ADD(this->kind.key(1));
  // A copy is independent: keys added to it never show in the original.
  TypeParam copy = original;
  copy.ADD(this->kind.key(2));
  EXPECT_EQ(original.GETFILLED(), 1);
  EXPECT_LT(original.GETINDEX(this->kind.key(2)), 0);
  EXPECT_EQ(copy.GETINDEX(this->kind.key(2)), 2);

  TypeParam moved = std::move(copy);
  EXPECT_EQ(moved.GETFILLED(), 2);
  // A moved-from table has neither keys nor slots.
  EXPECT_EQ(copy.GETFILLED(), 0);  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(copy.GETSIZE(), 0);

  TABLEABSTRAT_T& table = moved;
  // DESTROY through the base leaves an empty table whose lookups give -1.
  table.DESTROY();
  EXPECT_EQ(table.GETFILLED(), 0);
  EXPECT_EQ(table.GETSIZE(), 0);
  EXPECT_EQ(table.GETINDEX(this->kind.key(1)), -1);
}

TYPED_TEST(TableKinds, TableWithoutProbesHasNoKeys) {
  for (const int32_t capacity : {1, 0, -1}) {
    auto concrete = Kind<TypeParam>::make(capacity);
    // Capacity 1 keeps one slot; 0 and -1 keep none. None of these tables can find a key.
    EXPECT_EQ(concrete.GETSIZE(), capacity == 1 ? 1 : 0);
    EXPECT_EQ(static_cast<TABLEABSTRAT_T&>(concrete).GETINDEX(this->kind.key(1)), -1);
  }
}

template <class Table>
class TableKindsDeath : public TableKinds<Table> {};
TYPED_TEST_SUITE(TableKindsDeath, AllKinds);

TYPED_TEST(TableKindsDeath, FirstAddWithoutProbesEndsTheRun) {
  const TableKey key = this->kind.key(1);
  for (const int32_t capacity : {1, 0}) {
    // The first ADD with no probes must exit with code 128 and exactly the line "too many
    // collisions" (CR optional).
    EXPECT_EXIT(
        {
          auto table = Kind<TypeParam>::make(capacity);
          static_cast<TABLEABSTRAT_T&>(table).ADD(key);
        },
        ::testing::ExitedWithCode(128), "^too many collisions\r?\n$");
  }
  const TableKey declared_key = this->kind.declared_key();
  // A default-constructed table fails the same way on its first ADD.
  EXPECT_EXIT(
      {
        TypeParam declared;
        static_cast<TABLEABSTRAT_T&>(declared).ADD(declared_key);
      },
      ::testing::ExitedWithCode(128), "^too many collisions\r?\n$");
}

TYPED_TEST(TableKindsDeath, CapacityAbove2To30EndsTheRun) {
  // One slot above 2^30 ends the run with code 41.
  EXPECT_EXIT(Kind<TypeParam>::make(1073741825), ::testing::ExitedWithCode(41),
              "table capacity above 1073741824 slots");
}

}  // namespace
}  // namespace torvalen
