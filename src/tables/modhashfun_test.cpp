#include "tables/modhashfun.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace torvalen {
namespace {

constexpr int32_t kEmptyHash = -709675265;  // 0xD5B336FF

TEST(HashFunctions, WorkedValues) {
  const std::vector<int32_t> one_to_seven = {1, 2, 3, 4, 5, 6, 7};
  const std::vector<int32_t> five_to_nine = {5, 6, 7, 8, 9};
  EXPECT_EQ(HASHINT32({}), kEmptyHash);
  EXPECT_EQ(HASHINT32(one_to_seven), 408291960);
  EXPECT_EQ(HASHINT32(five_to_nine, 99), -1183288662);
  EXPECT_EQ(HASHCHAR("abc"), -459131787);
  EXPECT_EQ(HASHCHAR("abc", 305419897), 859648586);
  EXPECT_EQ(HASHINT32_SCAL(1), -444606947);
  EXPECT_EQ(HASHREAL32_SCAL(1.0f), 202120249);
}

TEST(HashFunctions, TextIsPackedLittleEndianWithBlankFill) {
  const std::vector<int32_t> abc = {0x20636261};
  const std::vector<int32_t> abcd = {0x64636261};
  const std::vector<int32_t> abcde = {0x64636261, 0x20202065};
  EXPECT_EQ(HASHCHAR("abc"), HASHINT32(abc));
  EXPECT_EQ(HASHCHAR("abcd"), HASHINT32(abcd));
  EXPECT_EQ(HASHCHAR("abcde", 7), HASHINT32(abcde, 7));
  // Bytes above 0x7F are taken as unsigned bytes, not sign-extended.
  const std::vector<int32_t> high = {static_cast<int32_t>(0x2020FFE9u)};
  EXPECT_EQ(HASHCHAR("\xE9\xFF"), HASHINT32(high));
}

// Texts of every length up to 49 characters (up to 13 words: no MIX, one,
// several, with one, two or three words after the last MIX), packed here
// by hand, byte by byte, and hashed as words.
TEST(HashFunctions, TextOfAnyLengthHashesAsItsPackedWords) {
  for (size_t length = 0; length <= 49; ++length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('A' + (i * 7) % 50);
    std::vector<int32_t> words;
    for (size_t i = 0; i < length; i += 4) {
      uint32_t word = 0;
      for (size_t b = 0; b < 4; ++b) {
        const unsigned char c = i + b < length ? static_cast<unsigned char>(text[i + b]) : ' ';
        word |= uint32_t{c} << (8 * b);
      }
      words.push_back(static_cast<int32_t>(word));
    }
    EXPECT_EQ(HASHCHAR(text), HASHINT32(words)) << length;
    EXPECT_EQ(HASHCHAR(text + "   ", 99), HASHINT32(words, 99)) << length;
  }
}

// The blanks are skipped eight at a time from the end, so the last other
// character is placed at every position of texts up to three chunks long,
// with characters whose bits lie close to the blank's.
TEST(HashFunctions, LengthWithoutTrailingBlanks) {
  for (const char c : {'x', '\0', '\x21', '\xA0'}) {
    for (size_t size = 0; size <= 24; ++size) {
      for (size_t last = 0; last <= size; ++last) {
        std::string text(size, ' ');
        if (last > 0) text[last - 1] = c;
        ASSERT_EQ(length_without_trailing_blanks(text), last) << size << " " << int{c};
      }
    }
  }
}

TEST(HashFunctions, TrailingBlanksDoNotCountLeadingBlanksDo) {
  const std::string buffer = "abc" + std::string(22, ' ');
  EXPECT_EQ(HASHCHAR("abc  "), HASHCHAR("abc"));
  EXPECT_EQ(HASHCHAR(buffer), HASHCHAR("abc"));
  EXPECT_NE(HASHCHAR(" abc"), HASHCHAR("abc"));
  EXPECT_EQ(HASHCHAR(""), kEmptyHash);
  EXPECT_EQ(HASHCHAR(std::string(25, ' ')), kEmptyHash);
}

TEST(HashFunctions, ScalarHashes) {
  // The integer scalar hashes three words, the real scalar only its own.
  const std::vector<int32_t> one = {1};
  const std::vector<float> one_real = {1.0f};
  EXPECT_NE(HASHINT32_SCAL(1), HASHINT32(one));
  EXPECT_EQ(HASHREAL32_SCAL(1.0f, 42), HASHREAL32(one_real, 42));
  const std::vector<int32_t> one_pattern = {std::bit_cast<int32_t>(1.0f)};
  EXPECT_EQ(HASHREAL32(one_real), HASHINT32(one_pattern));
  EXPECT_NE(HASHREAL32_SCAL(0.0f), HASHREAL32_SCAL(-0.0f));
  const std::vector<float> zero = {0.0f};
  const std::vector<float> minus_zero = {-0.0f};
  EXPECT_NE(HASHREAL32(zero), HASHREAL32(minus_zero));
}

TEST(HashFunctions, RotationKeepsEveryBit) {
  EXPECT_EQ(ROT(0x80000001u, 4), 0x00000018u);
  EXPECT_EQ(ROT(0x12345678u, 16), 0x56781234u);
  EXPECT_EQ(ROT(0xF0000000u, 31), 0x78000000u);
}

TEST(RoundingUpPower2, TableOfResults) {
  struct Case {
    int32_t x;
    int32_t size;
  };
  const Case cases[] = {
      {1, 1},
      {2, 2},
      {3, 4},
      {5, 8},
      {1025, 2048},
      {5000, 8192},
      {8192, 8192},
      {12288, 16384},
      {536870912, 1073741824},
      {1073741824, 1073741824},
      {1073741825, INT32_MIN},
      {2147483647, INT32_MIN},
      {0, 0},
      {-1, 0},
      {INT32_MIN, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ROUNDINGUPPOWER2(c.x), c.size) << "x = " << c.x;
}

TEST(RoundingUpPower2, PowersOfTwoStayExceptTwoToThe29) {
  for (int k = 0; k <= 30; ++k) {
    const int32_t power = int32_t{1} << k;
    const int32_t expected = k == 29 ? (int32_t{1} << 30) : power;
    EXPECT_EQ(ROUNDINGUPPOWER2(power), expected) << "2^" << k;
  }
}

}  // namespace
}  // namespace torvalen
