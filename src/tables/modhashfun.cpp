#include "tables/modhashfun.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace torvalen {
namespace {

// The hash of n words that `word(i)` (0-based) hands out one by one, so that
// text can be hashed without packing it into a buffer first.
template <class WordAt>
inline int32_t hash_words(uint32_t n, WordAt word, int32_t initval) {
  uint32_t A = 4u * n + static_cast<uint32_t>(initval);
  uint32_t B = A;
  uint32_t C = A;
  uint32_t i = 0;
  while (n - i > 3) {
    A += word(i);
    B += word(i + 1);
    C += word(i + 2);
    MIX(A, B, C);
    i += 3;
  }
  switch (n - i) {
    case 3: C += word(i + 2); [[fallthrough]];
    case 2: B += word(i + 1); [[fallthrough]];
    case 1: A += word(i); break;
    default: break;
  }
  FINAL(A, B, C);
  return static_cast<int32_t>(C);
}

}  // namespace

int32_t HASHINT32(std::span<const int32_t> K, int32_t INITVAL) {
  const int32_t* k = K.data();
  return hash_words(static_cast<uint32_t>(K.size()),
                    [k](uint32_t i) { return static_cast<uint32_t>(k[i]); }, INITVAL);
}

int32_t HASHREAL32(std::span<const float> K, int32_t INITVAL) {
  const float* k = K.data();
  return hash_words(static_cast<uint32_t>(K.size()),
                    [k](uint32_t i) { return std::bit_cast<uint32_t>(k[i]); }, INITVAL);
}

int32_t HASHCHAR(std::string_view K, int32_t INITVAL) {
  size_t n = K.size();
  while (n > 0 && K[n - 1] == ' ') --n;
  const unsigned char* text = reinterpret_cast<const unsigned char*>(K.data());
  const uint32_t full_words = static_cast<uint32_t>(n / 4);
  const uint32_t rest = static_cast<uint32_t>(n % 4);
  // The last, partial word: its characters in the low bytes, blanks above.
  uint32_t last = 0x20202020u;
  for (uint32_t b = 0; b < rest; ++b) {
    last = (last & ~(0xFFu << (8 * b))) | (uint32_t{text[4 * full_words + b]} << (8 * b));
  }
  return hash_words(
      full_words + (rest != 0 ? 1u : 0u),
      [text, full_words, last](uint32_t i) {
        if (i == full_words) return last;
        uint32_t w;
        std::memcpy(&w, text + 4 * static_cast<size_t>(i), 4);
        if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
        return w;
      },
      INITVAL);
}

int32_t HASHINT32_SCAL(int32_t K, int32_t INITVAL) {
  const int32_t words[3] = {K, 11, 305419896};
  return HASHINT32(words, INITVAL);
}

int32_t HASHREAL32_SCAL(float K, int32_t INITVAL) {
  return HASHREAL32(std::span<const float>(&K, 1), INITVAL);
}

int32_t ROUNDINGUPPOWER2(int32_t x) {
  // Natural logarithm over the stored value of log 2 (0x3FE62E42FEFA39EF),
  // then the ceiling: kept exactly so, since 2^29 comes out one power
  // higher and the table sizes depend on it.
  const double y = std::log(static_cast<double>(x));
  const double quotient = std::ceil(y / 0.6931471805599453);
  int32_t k = INT32_MIN;
  if (std::isfinite(quotient) && quotient > -2147483649.0 && quotient < 2147483648.0) {
    k = static_cast<int32_t>(quotient);
  }
  if (k < 0 || k > 31) return 0;
  return static_cast<int32_t>(uint32_t{1} << k);
}

}  // namespace torvalen
