// The text-keyed table against a plain model of its rules: every probe
// hashes the key again, every slot holds only an index, growth re-adds the
// keys one by one to a new table. The table keeps more than that (each
// slot's fingerprint, keys that never move), so these tests check that it
// still puts every key in the slot the plain rules give, hands out the same
// indices and answers every lookup alike, growth within growth included,
// and that keys whose fingerprints collide are still told apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "tables/modhashfun.h"
#include "tables/table_char.h"

namespace torvalen {
namespace {

// The table's rules as plainly as they can be written.
class ModelTable {
 public:
  ModelTable(int32_t keylen, std::optional<int32_t> capacity)
      : keylen_(keylen), size_(ROUNDINGUPPOWER2(capacity.value_or(5000))) {
    id_.assign(static_cast<size_t>(std::max(size_, 0)), 0);
  }

  // ADD with both outputs; false when the run would stop.
  bool add(const std::string& raw_key, int32_t& index, bool& is_new) {
    const std::string key = cut(raw_key);
    if (static_cast<float>(filled_) > static_cast<float>(size_) * 0.8f) grow();
    for (int series = 1; series <= 2; ++series) {
      const int32_t slot = find(key);
      if (slot > 0) {
        int32_t& occupant = id_[static_cast<size_t>(slot) - 1];
        is_new = occupant == 0;
        if (is_new) {
          stored_.push_back(key);
          occupant = ++filled_;
        }
        index = occupant;
        return true;
      }
      if (series == 1) grow();
    }
    return false;
  }

  int32_t getindex(const std::string& raw_key) const {
    const int32_t slot = find(cut(raw_key));
    if (slot == 0) return -1;
    const int32_t occupant = id_[static_cast<size_t>(slot) - 1];
    return occupant == 0 ? -2 : occupant;
  }

  const std::vector<int32_t>& slots() const { return id_; }
  int32_t size() const { return size_; }
  // Growths that started while another growth was re-adding keys.
  int nested_growths() const { return nested_growths_; }

 private:
  std::string cut(const std::string& key) const {
    std::string k = key.substr(0, std::min(key.size(), static_cast<size_t>(keylen_)));
    while (!k.empty() && k.back() == ' ') k.pop_back();
    return k;
  }

  // The slot holding the key or the empty slot for it; 0 after a series
  // without result.
  int32_t find(const std::string& key) const {
    const int32_t probes = std::min(size_, 5000) - 1;
    int32_t position = 305419895;
    for (int32_t i = 1; i <= probes; ++i) {
      const int32_t h = HASHCHAR(key, i + position);
      position =
          static_cast<int32_t>(static_cast<uint32_t>(h) & static_cast<uint32_t>(size_ - 1)) + 1;
      const int32_t occupant = id_[static_cast<size_t>(position) - 1];
      if (occupant == 0 || stored_[static_cast<size_t>(occupant) - 1] == key) return position;
    }
    return 0;
  }

  void grow() {
    if (growing_) ++nested_growths_;
    ModelTable grown(keylen_, static_cast<int32_t>(static_cast<float>(size_) * 1.5f));
    grown.growing_ = true;
    int32_t index = 0;
    bool is_new = false;
    for (const std::string& key : stored_) {
      if (!grown.add(key, index, is_new)) std::abort();
    }
    nested_growths_ += grown.nested_growths_;
    size_ = grown.size_;
    id_ = std::move(grown.id_);
  }

  int32_t keylen_;
  int32_t size_;
  int32_t filled_ = 0;
  std::vector<int32_t> id_;
  std::vector<std::string> stored_;
  bool growing_ = false;
  int nested_growths_ = 0;
};

// Keys of 0 to 14 characters over a small alphabet, so that repeats,
// trailing blanks, leading blanks and keys longer than KEYLEN all occur.
std::string random_key(std::mt19937& random) {
  static const char kAlphabet[] = "AB01 x";
  std::string key(random() % 15, ' ');
  for (char& c : key) c = kAlphabet[random() % (sizeof kAlphabet - 1)];
  return key;
}

TEST(TableCharModel, SameSlotsIndicesAndLookupsAsThePlainRules) {
  struct Case {
    int32_t keylen;
    std::optional<int32_t> capacity;
    int adds;
    uint32_t seeds;
  };
  const Case cases[] = {
      {25, 2, 12, 3000},
      {25, 3, 300, 40},
      {5, 2, 300, 40},
      {8, 16, 2000, 10},
      {25, std::nullopt, 20000, 2},
  };
  int nested_growths = 0;
  for (const Case& c : cases) {
    for (uint32_t seed = 1; seed <= c.seeds; ++seed) {
      std::mt19937 random(seed);
      ModelTable model(c.keylen, c.capacity);
      TABLECHAR_T table(c.keylen, c.capacity);
      // Keys are made one ahead: every other key is prepared and prefetched
      // before the ADD before it, which may grow the table in between.
      std::deque<std::string> keys{random_key(random)};
      TABLECHAR_T::PreparedKey prepared;
      bool stopped = false;
      for (int n = 0; n < c.adds && !stopped; ++n) {
        const std::string& key = keys.back();
        keys.push_back(random_key(random));
        if (n % 2 == 1) {
          prepared = table.prepare(keys.back());
          table.prefetch_slot(prepared);
        }
        int32_t expected_index = 0;
        bool expected_new = false;
        // Tiny tables may meet the collision stop: the model says when, and
        // the seed then ends there (the stop itself is tested elsewhere).
        stopped = !model.add(key, expected_index, expected_new);
        if (stopped) break;
        int32_t index = 0;
        bool is_new = false;
        if (n % 2 == 0 && n > 0) {
          table.prefetch_stored(prepared);
          table.ADD(prepared, &index, &is_new);
        } else {
          table.ADD(key, &index, &is_new);
        }
        ASSERT_EQ(index, expected_index) << "seed " << seed << " add " << n << " '" << key << "'";
        ASSERT_EQ(is_new, expected_new) << "seed " << seed << " add " << n;
      }
      nested_growths += model.nested_growths();
      if (stopped) continue;
      ASSERT_EQ(table.GETSIZE(), model.size()) << "seed " << seed;
      ASSERT_EQ(table.slots(), model.slots()) << "seed " << seed;
      for (int n = 0; n < 200; ++n) {
        const std::string key = n % 2 == 0 ? keys[random() % keys.size()] : random_key(random);
        TABLECHAR_T::PreparedKey ready = table.prepare(key);
        if (n % 4 < 2) table.prefetch_slot(ready);
        if (n % 4 == 0) table.prefetch_stored(ready);
        ASSERT_EQ(table.GETINDEX(ready), model.getindex(key)) << "'" << key << "'";
      }
    }
  }
  // The rebuild that itself has to grow was met, so it was compared too.
  EXPECT_GT(nested_growths, 0);
}

// Two different keys whose hashes with the default start value agree: the
// hash is the fingerprint a slot keeps, and probe 1 of both keys lands on
// the same slot, so only the stored text can tell them apart.
std::pair<std::string, std::string> keys_with_one_fingerprint() {
  std::unordered_map<uint32_t, std::string> seen;
  for (int32_t n = 0;; ++n) {
    std::string key = "NLD" + std::to_string(100000000 + n);
    const auto [it, inserted] = seen.emplace(static_cast<uint32_t>(HASHCHAR(key)), key);
    if (!inserted) return {it->second, key};
  }
}

TEST(TableCharModel, KeysWithOneFingerprintAreToldApart) {
  const auto [first, second] = keys_with_one_fingerprint();
  ASSERT_NE(first, second);
  ASSERT_EQ(HASHCHAR(first), HASHCHAR(second));
  for (const std::optional<int32_t> capacity :
       {std::optional<int32_t>(16), std::optional<int32_t>()}) {
    TABLECHAR_T table(25, capacity);
    const int32_t size = table.GETSIZE();
    const auto slot_of_probe = [size](const std::string& key, int32_t initval) {
      return static_cast<int32_t>(static_cast<uint32_t>(HASHCHAR(key, initval)) &
                                  static_cast<uint32_t>(size - 1)) +
             1;
    };
    const int32_t shared = slot_of_probe(first, 305419896);
    const int32_t second_slot = slot_of_probe(second, 2 + shared);
    ASSERT_NE(second_slot, shared);  // else probe 2 of the second key meets the first again

    table.ADD(first);
    EXPECT_EQ(table.GETINDEX(second), -2) << "the empty slot of its second probe";
    int32_t index = 0;
    bool is_new = false;
    table.ADD(second, &index, &is_new);
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(is_new);
    EXPECT_EQ(table.slots()[shared - 1], 1);
    EXPECT_EQ(table.slots()[second_slot - 1], 2);
    EXPECT_EQ(table.GETINDEX(first), 1);
    EXPECT_EQ(table.GETINDEX(second), 2);
    table.ADD(first, &index, &is_new);
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(is_new);
    table.ADD(second, &index, &is_new);
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(is_new);
  }
}

}  // namespace
}  // namespace torvalen
