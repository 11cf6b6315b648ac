#include "kinship/descending_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "testing/split_mix.h"

namespace torvalen {
namespace {

// Marks numbers spread over 0..N with repeats, in a scrambled order, and
// expects them back unique and largest first, twice over (the marks must be
// clear after each take).
template <int kLevels>
void marks_come_out_descending(int32_t N) {
  DescendingMarks<kLevels> marks(N);
  testing::SplitMix64 random(kLevels);
  for (int round = 0; round < 2; ++round) {
    std::vector<int32_t> numbers{0, N, N - 1, 63, 64, 4095, 4096};
    for (int k = 0; k < 300; ++k)
      numbers.push_back(static_cast<int32_t>(random.below(static_cast<uint64_t>(N) + 1)));
    // Close neighbours share words at every level.
    for (int k = 0; k < 40; ++k) numbers.push_back(N / 2 + k * 3);
    std::vector<int32_t> expected;
    for (int32_t x : numbers) {
      const bool fresh = std::find(expected.begin(), expected.end(), x) == expected.end();
      EXPECT_EQ(marks.mark(static_cast<uint32_t>(x)), fresh) << x;
      if (fresh) expected.push_back(x);
      EXPECT_FALSE(marks.mark(static_cast<uint32_t>(x))) << x;
    }
    std::sort(expected.begin(), expected.end(), std::greater<>());
    std::vector<int32_t> out(expected.size() + 1, -1);
    const int32_t* end = marks.take_descending(static_cast<uint32_t>(N), out.data());
    out.resize(static_cast<size_t>(end - out.data()));
    EXPECT_EQ(out, expected) << "levels " << kLevels << ", round " << round;
  }
}

TEST(DescendingMarks, GiveEveryMarkedNumberOnceLargestFirstAtEveryDepth) {
  marks_come_out_descending<1>(20000);
  marks_come_out_descending<2>(3000000);
  marks_come_out_descending<3>(3000000);
  marks_come_out_descending<4>(3000000);
}

TEST(DescendingMarks, LevelsGrowOnceTheTopWouldNeedMoreThanItsWords) {
  EXPECT_EQ(descending_marks_levels(0), 1);
  EXPECT_EQ(descending_marks_levels(64 * 512 - 1), 1);  // numbers 0..32767: 512 words
  EXPECT_EQ(descending_marks_levels(64 * 512), 2);
  EXPECT_EQ(descending_marks_levels(64 * 64 * 512 - 1), 2);
  EXPECT_EQ(descending_marks_levels(64 * 64 * 512), 3);
  EXPECT_EQ(descending_marks_levels(2147483647), 4);
}

}  // namespace
}  // namespace torvalen
