/*
 * Checks each number layout against exact expected strings, compared whole so that blanks,
 * asterisks and signs all count. The Fw.d layout is also compared digit for digit with
 * std::to_chars in fixed form, which rounds the exact binary value once. That reference runs over
 * binary fractions, neighbours of decimal ties and random magnitudes, each at several decimal
 * counts. It uses width 0, so only the digits and the rounding are compared, never the padding.
 */
#include "records/number_format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace torvalen {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct IntegerCase {
  int64_t value;
  int width;
  const char* expected;
};

// A value wider than a nonzero width, sign counted, fills the field with asterisks: -99 needs 3
// columns, so I3 fits and I2 gives **.
TEST(AppendInteger, RightAlignsMinimalOrAsterisks) {
  const IntegerCase cases[] = {
      {0, 0, "0"},
      {-42, 0, "-42"},
      {2147483647, 0, "2147483647"},
      {42, 10, "        42"},
      {-99, 3, "-99"},
      {-99, 2, "**"},
      {1234, 3, "***"},
      {-2147483648LL, 12, " -2147483648"},
  };
  for (const auto& c : cases) {
    // The prefix shows that append_integer appends to what out already holds.
    std::string out = "|";
    append_integer(out, c.value, c.width);
    EXPECT_EQ(out, std::string("|") + c.expected) << c.value << " I" << c.width;
  }
}

struct FixedCase {
  double value;
  int width;
  int decimals;
  const char* expected;
};

// Ties go to the even digit on the stored double: 2.5 in F5.0 gives 2. and 3.5 gives 4., both
// keeping the point.
TEST(AppendFixed, RoundsTiesToEvenOnTheBinaryValue) {
  const FixedCase cases[] = {
      {0.03125, 7, 4, " 0.0312"},  // exact tie, 2 is even
      {3.25, 5, 1, "  3.2"},      {0.25, 5, 3, "0.250"}, {0.25, 5, 1, "  0.2"},
      {0.75, 5, 1, "  0.8"},      {2.5, 5, 0, "   2."},  {3.5, 5, 0, "   4."},
      {0.0005, 5, 3, "0.001"},  // the double lies just above the tie
      {0.12345, 7, 4, " 0.1235"}, {12.0, 5, 1, " 12.0"}, {-0.5, 9, 4, "  -0.5000"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_fixed(out, c.value, c.width, c.decimals);
    EXPECT_EQ(out, c.expected) << c.value << " F" << c.width << "." << c.decimals;
  }
}

// 0.250 needs 5 columns, so F4.3 drops the zero and fits as .250, while -.250 in F4.3 still needs
// 5 and gets asterisks. 99.99996 rounds to 100.0000, 8 columns, too wide for F7.4.
TEST(AppendFixed, DropsLeadingZeroOnlyWhenNeededThenOverflows) {
  const FixedCase cases[] = {
      {0.25, 4, 3, ".250"},         {-0.25, 6, 3, "-0.250"},
      {-0.25, 5, 3, "-.250"},       {-0.25, 4, 3, "****"},
      {123.45678, 7, 4, "*******"}, {99.99996, 7, 4, "*******"},  // rounding adds a digit
      {1e300, 7, 4, "*******"},     {-1.5, 3, 1, "***"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_fixed(out, c.value, c.width, c.decimals);
    EXPECT_EQ(out, c.expected) << c.value << " F" << c.width << "." << c.decimals;
  }
}

// The sign comes from signbit, not from the rounded digits, so -0.0 and -0.00001 show a minus
// while 0.00004 does not.
TEST(AppendFixed, NegativeValuesRoundingToZeroKeepTheirSign) {
  const FixedCase cases[] = {
      {-0.00001, 7, 4, "-0.0000"},
      {-0.0, 7, 4, "-0.0000"},
      {0.0, 7, 4, " 0.0000"},
      {0.00004, 7, 4, " 0.0000"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_fixed(out, c.value, c.width, c.decimals);
    EXPECT_EQ(out, c.expected) << c.value;
  }
}

// Infinity takes 8 columns, or 9 with the minus; a narrower field gets Inf, and only a field too
// narrow for Inf or -Inf gets asterisks.
TEST(AppendFixed, InfinityAndNaNShrinkBeforeAsterisks) {
  const FixedCase cases[] = {
      {kInf, 8, 1, "Infinity"},   {kInf, 10, 1, "  Infinity"}, {kInf, 7, 4, "    Inf"},
      {-kInf, 9, 1, "-Infinity"}, {-kInf, 8, 1, "    -Inf"},   {-kInf, 4, 1, "-Inf"},
      {-kInf, 3, 1, "***"},       {kInf, 3, 1, "Inf"},         {kInf, 2, 1, "**"},
      {kNaN, 5, 1, "  NaN"},      {kNaN, 3, 1, "NaN"},         {kNaN, 2, 0, "**"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_fixed(out, c.value, c.width, c.decimals);
    EXPECT_EQ(out, c.expected) << c.value << " F" << c.width << "." << c.decimals;
  }
}

struct FreeRealCase {
  double value;
  const char* expected;  // always 24 columns
};

// The form is chosen from the exponent after rounding to 15 significant digits, and a fixed-form
// value always ends in 5 blanks.
TEST(AppendFreeReal, FixedFormBetweenTenthAndTenToThe15) {
  const FreeRealCase cases[] = {
      {0.5, "  0.500000000000000     "},
      {-0.5, " -0.500000000000000     "},
      {1.0, "   1.00000000000000     "},
      {123.456, "   123.456000000000     "},
      {0.1, "  0.100000000000000     "},
      // Below 0.1, but 0.1 once rounded to 15 digits.
      {0.09999999999999999, "  0.100000000000000     "},
      {999999999999999.0, "   999999999999999.     "},
      // Ties at the 15th digit go to the even digit.
      {562949953421312.5, "   562949953421312.     "},
      {562949953421313.5, "   562949953421314.     "},
  };
  for (const auto& c : cases) {
    std::string out;
    append_free_real(out, c.value);
    EXPECT_EQ(out, c.expected) << c.value;
  }
}

// The exponent always shows its sign and three digits, and zero keeps the exponent form with the
// sign of a negative zero.
TEST(AppendFreeReal, ExponentFormOutsideAndForZero) {
  const FreeRealCase cases[] = {
      {0.0123, "  1.230000000000000E-002"},
      {0.0, "  0.000000000000000E+000"},
      {-0.0, " -0.000000000000000E+000"},
      {1e15, "  1.000000000000000E+015"},
      {1e-5, "  1.000000000000000E-005"},
      {-1e-5, " -1.000000000000000E-005"},
      {1e300, "  1.000000000000000E+300"},
      {5e-324, "  4.940656458412465E-324"},
      // Rounds to 1e15 at 15 digits, so exponent form, which shows 16.
      {999999999999999.9, "  9.999999999999999E+014"},
      // Exact ties at the 16th digit.
      {0x1p-23, "  1.192092895507812E-007"},
      {0x3p-23, "  3.576278686523438E-007"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_free_real(out, c.value);
    EXPECT_EQ(out, c.expected) << c.value;
  }
}

// Free form passes width 24 to the not-finite layout, so the long Infinity always fits and is
// padded on the left.
TEST(AppendFreeReal, InfinityAndNaNRightAligned) {
  const FreeRealCase cases[] = {
      {kInf, "                Infinity"},
      {-kInf, "               -Infinity"},
      {kNaN, "                     NaN"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_free_real(out, c.value);
    EXPECT_EQ(out, c.expected);
  }
}

// No width and no padding apply, e becomes E, and a whole number shows no point, as -1.0 gives -1.
TEST(AppendGeneralReal, ShortestTextThatReadsBack) {
  const FreeRealCase cases[] = {
      {0.1, "0.1"},       {2.5, "2.5"},         {-1.0, "-1"},  {1e20, "1E+20"},
      {kInf, "Infinity"}, {-kInf, "-Infinity"}, {kNaN, "NaN"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_general_real(out, c.value);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace torvalen

namespace torvalen {
namespace {

// Fw.d is built without a general formatter for ordinary magnitudes; it
// must agree digit for digit with std::to_chars, which rounds the exact
// binary value once, on ties, near-ties and random values.
TEST(AppendFixed, AgreesWithCorrectlyRoundedReference) {
  // A fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(20261212);
  // 1e9 scaled by 10^4 or more passes 2^40, so those decimal counts take the to_chars fallback in
  // append_fixed instead of round_scaled.
  std::vector<double> values = {0.0, 0.5, 1.5, 2.5, 0.03125, 0.09375, 0.28125, 999.95, 1e9};
  for (int m = 1; m <= 20; ++m) {  // binary fractions: many are exact ties
    // ldexp(k, -m) is k / 2^m, exact in binary: 3/16 = 0.1875 is an exact tie at 3 decimals and
    // must give 0.188.
    for (int k = 1; k < 64; ++k) values.push_back(std::ldexp(k, -m));
  }
  for (int d = 1; d <= 6; ++d) {  // neighbours of decimal ties
    for (int k = 0; k < 200; ++k) {
      // The double nearest each decimal tie, and the doubles just below and above it, fall on
      // different sides of the exact tie.
      const double tie = (k + 0.5) / std::pow(10.0, d);
      values.push_back(tie);
      values.push_back(std::nextafter(tie, 0.0));
      values.push_back(std::nextafter(tie, 1e300));
    }
  }
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // i % 12 - 3 cycles from -3 to 8, so magnitudes reach 1e8 and, at 7 decimals, pass the
  // round_scaled limit.
  for (int i = 0; i < 200000; ++i) values.push_back(unit(random) * std::pow(10.0, i % 12 - 3));

  for (const double value : values) {
    for (const int decimals : {0, 1, 3, 4, 7}) {
      char reference[400];
      auto end = std::to_chars(reference, reference + sizeof reference, value,
                               std::chars_format::fixed, decimals)
                     .ptr;
      std::string expected(reference, end);
      // to_chars writes no point when there are no decimals, while Fw.0 always ends with one.
      if (decimals == 0) expected += '.';
      std::string out;
      // Width 0 adds neither padding nor asterisks, so the output must equal the reference
      // exactly.
      append_fixed(out, value, 0, decimals);
      // hexfloat prints the exact bits of the failing value, which a decimal print could round
      // away.
      ASSERT_EQ(out, expected) << std::hexfloat << value << " F0." << decimals;
    }
  }
}

}  // namespace
}  // namespace torvalen
