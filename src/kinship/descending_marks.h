// Marks on new numbers that come out largest first: the ancestors gathered
// for one individual's walk leave in the order the ancestor list visits them,
// without a sort.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace torvalen {

// The most words the top level of the marks may have: it is scanned whole.
inline constexpr uint64_t kTopWordsScanned = 512;

// Levels of marks for numbers 0..N: level 0 holds a bit per number, each
// level above a bit per word of the level below; the top level needs at most
// kTopWordsScanned words.
inline int descending_marks_levels(int32_t N) {
  uint64_t words = (static_cast<uint64_t>(N < 0 ? 0 : N) + 64) / 64;
  int levels = 1;
  while (words > kTopWordsScanned) {
    words = (words + 63) / 64;
    ++levels;
  }
  return levels;
}

// A set of numbers 0..N as bits with kLevels - 1 levels of summary bits: a
// summary bit is set when the word below it holds a mark. Marking costs one
// bit per level; taking the marks out visits only words that hold marks.
template <int kLevels>
class DescendingMarks {
  static_assert(kLevels >= 1 && kLevels <= 4);

 public:
  explicit DescendingMarks(int32_t N) {
    uint64_t count = static_cast<uint64_t>(N < 0 ? 0 : N) + 1;
    for (auto& level : words_) {
      count = (count + 63) / 64;
      level.assign(count, 0);
    }
  }

  // Marks x (0..N); true when it was not marked yet.
  bool mark(uint32_t x) {
    uint64_t& word = words_[0][x >> 6];
    const uint64_t bit = uint64_t{1} << (x & 63);
    const bool fresh = (word & bit) == 0;
    word |= bit;
    for (int k = 1; k < kLevels; ++k) {
      x >>= 6;
      words_[k][x >> 6] |= uint64_t{1} << (x & 63);
    }
    return fresh;
  }

  // Marks x (0..N) only when `wanted`; true when it was marked now.
  bool mark_if(uint32_t x, bool wanted) {
    const uint64_t want = wanted ? 1 : 0;
    uint64_t& word = words_[0][x >> 6];
    const uint64_t bit = want << (x & 63);
    const bool fresh = (bit & ~word) != 0;
    word |= bit;
    for (int k = 1; k < kLevels; ++k) {
      x >>= 6;
      words_[k][x >> 6] |= want << (x & 63);
    }
    return fresh;
  }

  // Clears the words that hold x at every level, with whatever else they
  // hold: for clearing all marks by going over the marked numbers.
  void clear_words_of(uint32_t x) {
    for (auto& level : words_) {
      level[x >> 6] = 0;
      x >>= 6;
    }
  }

  // Writes every marked number, all of them at most `highest`, to `out` in
  // descending order and clears the marks; returns the end of what it wrote.
  int32_t* take_descending(uint32_t highest, int32_t* out) {
    constexpr int kTop = kLevels - 1;
    for (int64_t w = static_cast<int64_t>(highest >> (6 * kLevels)); w >= 0; --w) {
      if (words_[kTop][static_cast<size_t>(w)] != 0) out = emit<kTop>(static_cast<size_t>(w), out);
    }
    return out;
  }

 private:
  template <int kLevel>
  int32_t* emit(size_t word, int32_t* out) {
    uint64_t bits = words_[kLevel][word];
    words_[kLevel][word] = 0;
    while (bits != 0) {
      const int b = 63 - std::countl_zero(bits);
      bits &= ~(uint64_t{1} << b);
      const size_t below = word * 64 + static_cast<size_t>(b);
      if constexpr (kLevel == 0) {
        *out++ = static_cast<int32_t>(below);
      } else {
        out = emit<kLevel - 1>(below, out);
      }
    }
    return out;
  }

  std::array<std::vector<uint64_t>, kLevels> words_;
};

}  // namespace torvalen
