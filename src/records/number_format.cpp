#include "records/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace torvalen {
namespace {

// Digits of the largest finite double in fixed form, plus sign and point.
constexpr int kMaxIntegerDigits = 310;

void append_right_aligned(std::string& out, std::string_view sign, std::string_view text,
                          int width) {
  int size = static_cast<int>(sign.size() + text.size());
  if (width > 0 && size > width) {
    out.append(static_cast<size_t>(width), '*');
    return;
  }
  if (width > size) out.append(static_cast<size_t>(width - size), ' ');
  out.append(sign);
  out.append(text);
}

// Infinity or NaN in a field: the long form when it fits, then the short.
void append_not_finite(std::string& out, double value, int width) {
  if (std::isnan(value)) {
    append_right_aligned(out, "", "NaN", width);
    return;
  }
  std::string_view sign = value < 0 ? "-" : "";
  int long_size = static_cast<int>(sign.size()) + 8;
  append_right_aligned(out, sign, width == 0 || long_size <= width ? "Infinity" : "Inf", width);
}

// Scientific digits of `magnitude` with `decimals` digits after the point:
// the digits without the point, and the decimal exponent.
int scientific_digits(double magnitude, int decimals, char* digits) {
  char text[40];
  auto result =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, decimals);
  digits[0] = text[0];
  for (int i = 1; i <= decimals; ++i) digits[i] = text[i + 1];
  const char* e_at = text + decimals + 2;  // d.ddd then 'e'
  const char* exponent_first = e_at + 1;
  if (*exponent_first == '+') ++exponent_first;
  int exponent = 0;
  std::from_chars(exponent_first, result.ptr, exponent);
  return exponent;
}

}  // namespace

void append_integer(std::string& out, int64_t value, int width) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  append_right_aligned(out, "", std::string_view(digits, static_cast<size_t>(result.ptr - digits)),
                       width);
}

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
// Scaled magnitudes below this keep the residual of the product far below
// the spacing of the doubles around it, which the rounding test relies on.
constexpr double kFastLimit = 1099511627776.0;  // 2 to the power 40

// The magnitude scaled by 10^decimals and rounded to the nearest integer,
// ties to even, decided on the exact binary value: fma gives the exact
// residual of the rounded product. False when the value is outside the
// range this holds for.
bool round_scaled(double magnitude, int decimals, uint64_t& rounded) {
  if (decimals < 0 || decimals > 9) return false;
  const double scale = kPowersOfTen[decimals];
  const double product = magnitude * scale;
  if (!(product < kFastLimit)) return false;
  const double residual = std::fma(magnitude, scale, -product);  // exact
  const double whole = std::floor(product);
  const double above_half = (product - whole) - 0.5;  // exact near the tie
  auto n = static_cast<uint64_t>(whole);
  if (above_half > 0 || (above_half == 0 && (residual > 0 || (residual == 0 && (n & 1))))) ++n;
  rounded = n;
  return true;
}

// Fixed form of `magnitude` with `decimals` places, no sign.
std::string_view fixed_text(double magnitude, int decimals, char* buffer, size_t capacity) {
  uint64_t n = 0;
  if (round_scaled(magnitude, decimals, n)) {
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    auto count = static_cast<int>(end - digits);
    char* out = buffer;
    if (count <= decimals) {  // below 1: a zero, the point, leading zeros
      *out++ = '0';
      *out++ = '.';
      for (int i = count; i < decimals; ++i) *out++ = '0';
      for (int i = 0; i < count; ++i) *out++ = digits[i];
    } else {
      const int integer_digits = count - decimals;
      for (int i = 0; i < integer_digits; ++i) *out++ = digits[i];
      *out++ = '.';
      for (int i = integer_digits; i < count; ++i) *out++ = digits[i];
    }
    return std::string_view(buffer, static_cast<size_t>(out - buffer));
  }
  auto result =
      std::to_chars(buffer, buffer + capacity, magnitude, std::chars_format::fixed, decimals);
  char* last = result.ptr;
  if (decimals == 0) *last++ = '.';  // Fw.0 still shows the point
  return std::string_view(buffer, static_cast<size_t>(last - buffer));
}

}  // namespace

void append_fixed(std::string& out, double value, int width, int decimals) {
  if (!std::isfinite(value)) {
    append_not_finite(out, value, width);
    return;
  }
  // A negative value keeps its sign even when it rounds to zero, as the
  // sign of zero is kept: -0.00001 in F7.4 is -0.0000.
  std::string_view sign = std::signbit(value) ? "-" : "";
  double magnitude = std::fabs(value);

  char small[512];
  std::string large;
  char* first = small;
  size_t capacity = sizeof small;
  size_t needed = static_cast<size_t>(kMaxIntegerDigits + decimals + 2);
  if (needed > capacity) {
    large.resize(needed);
    first = large.data();
    capacity = needed;
  }
  std::string_view text = fixed_text(magnitude, decimals, first, capacity);

  // The zero before the point is dropped only when the field needs its column.
  int size = static_cast<int>(sign.size() + text.size());
  if (width > 0 && size > width && decimals > 0 && text.front() == '0') text.remove_prefix(1);
  append_right_aligned(out, sign, text, width);
}

void append_free_real(std::string& out, double value) {
  constexpr int kWidth = 24;
  if (!std::isfinite(value)) {
    append_not_finite(out, value, kWidth);
    return;
  }
  std::string_view sign = std::signbit(value) ? "-" : "";
  double magnitude = std::fabs(value);

  char digits[16];
  char text[32];
  size_t n = 0;
  // The form depends on the value rounded to 15 significant digits.
  int exponent = scientific_digits(magnitude, 14, digits);
  if (magnitude != 0 && exponent >= -1 && exponent <= 14) {
    // Fixed form: 15 significant digits, then 5 blanks.
    if (exponent == -1) {
      text[n++] = '0';
      text[n++] = '.';
      for (int i = 0; i < 15; ++i) text[n++] = digits[i];
    } else {
      for (int i = 0; i <= exponent; ++i) text[n++] = digits[i];
      text[n++] = '.';
      for (int i = exponent + 1; i < 15; ++i) text[n++] = digits[i];
    }
    for (int i = 0; i < 5; ++i) text[n++] = ' ';
  } else {
    // Exponent form: one digit, the point, 15 digits, E, sign, three digits.
    exponent = scientific_digits(magnitude, 15, digits);
    text[n++] = digits[0];
    text[n++] = '.';
    for (int i = 1; i < 16; ++i) text[n++] = digits[i];
    text[n++] = 'E';
    text[n++] = exponent < 0 ? '-' : '+';
    int e = exponent < 0 ? -exponent : exponent;
    text[n++] = static_cast<char>('0' + e / 100);
    text[n++] = static_cast<char>('0' + e / 10 % 10);
    text[n++] = static_cast<char>('0' + e % 10);
  }
  append_right_aligned(out, sign, std::string_view(text, n), kWidth);
}

void append_general_real(std::string& out, double value) {
  if (!std::isfinite(value)) {
    append_not_finite(out, value, 0);
    return;
  }
  // The shortest text that reads back as the same value.
  char text[32];
  auto result = std::to_chars(text, text + sizeof text, value);
  for (char* p = text; p != result.ptr; ++p) {
    if (*p == 'e') *p = 'E';
  }
  out.append(text, static_cast<size_t>(result.ptr - text));
}

}  // namespace torvalen
