#include "tables/modhashfun.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace torvalen {
namespace {

// The 64-bit real nearest to the logarithm of 2.
constexpr double kLog2 = 0.6931471805599453;
static_assert(std::bit_cast<uint64_t>(kLog2) == 0x3FE62E42FEFA39EFull);

// Four characters as one word, the first in the lowest byte.
inline uint32_t load_word(const unsigned char* text) {
  uint32_t w;
  std::memcpy(&w, text, 4);
  if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
  return w;
}

// The hash of n words handed out one by one (0-based), so that text can be
// hashed without packing it into a buffer first. `inner(i)` serves the
// words mixed three at a time, which are never the last word; `word(i)`
// serves the final one to three.
template <class InnerWordAt, class WordAt>
inline int32_t hash_words(uint32_t n, InnerWordAt inner, WordAt word, int32_t initval) {
  uint32_t A = 4u * n + static_cast<uint32_t>(initval);
  uint32_t B = A;
  uint32_t C = A;
  uint32_t i = 0;
  while (n - i > 3) {
    A += inner(i);
    B += inner(i + 1);
    C += inner(i + 2);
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
  const auto word = [k](uint32_t i) { return static_cast<uint32_t>(k[i]); };
  return hash_words(static_cast<uint32_t>(K.size()), word, word, INITVAL);
}

int32_t HASHREAL32(std::span<const float> K, int32_t INITVAL) {
  const float* k = K.data();
  const auto word = [k](uint32_t i) { return std::bit_cast<uint32_t>(k[i]); };
  return hash_words(static_cast<uint32_t>(K.size()), word, word, INITVAL);
}

int32_t HASHCHAR(std::string_view K, int32_t INITVAL) {
  const size_t n = length_without_trailing_blanks(K);
  const unsigned char* text = reinterpret_cast<const unsigned char*>(K.data());
  const uint32_t rest = static_cast<uint32_t>(n % 4);
  const uint32_t words = static_cast<uint32_t>(n / 4) + (rest != 0 ? 1u : 0u);
  // The last word: a full one, or the remaining characters in its low
  // bytes with blanks above them.
  uint32_t last = 0x20202020u;
  if (words > 0) {
    const unsigned char* tail = text + 4 * static_cast<size_t>(words - 1);
    if (rest == 0) {
      last = load_word(tail);
    } else {
      switch (rest) {
        case 3: last = (last & 0xFF00FFFFu) | (uint32_t{tail[2]} << 16); [[fallthrough]];
        case 2: last = (last & 0xFFFF00FFu) | (uint32_t{tail[1]} << 8); [[fallthrough]];
        default: last = (last & 0xFFFFFF00u) | uint32_t{tail[0]};
      }
    }
  }
  return hash_words(
      words, [text](uint32_t i) { return load_word(text + 4 * static_cast<size_t>(i)); },
      [text, words, last](uint32_t i) {
        return i + 1 == words ? last : load_word(text + 4 * static_cast<size_t>(i));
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
  // Natural logarithm over the stored value of log 2, then the ceiling:
  // kept exactly so, since 2^29 comes out one power higher and the table
  // sizes depend on it.
  const double y = std::log(static_cast<double>(x));
  const double quotient = std::ceil(y / kLog2);
  int32_t k = INT32_MIN;
  if (std::isfinite(quotient) && quotient > -2147483649.0 && quotient < 2147483648.0) {
    k = static_cast<int32_t>(quotient);
  }
  if (k < 0 || k > 31) return 0;
  return static_cast<int32_t>(uint32_t{1} << k);
}

}  // namespace torvalen
