#include "tables/modhashfun.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace torvalen {
namespace {

// The 64-bit real nearest to the logarithm of 2.
constexpr double kLog2 = 0.6931471805599453;
static_assert(std::bit_cast<uint64_t>(kLog2) == 0x3FE62E42FEFA39EFull);

// The hash of n words handed out one by one (0-based) by `word(i)`.
template <class WordAt>
inline int32_t hash_word_sequence(uint32_t n, WordAt word, int32_t initval) {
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
  const auto word = [k](uint32_t i) { return static_cast<uint32_t>(k[i]); };
  return hash_word_sequence(static_cast<uint32_t>(K.size()), word, INITVAL);
}

int32_t HASHREAL32(std::span<const float> K, int32_t INITVAL) {
  const float* k = K.data();
  const auto word = [k](uint32_t i) { return std::bit_cast<uint32_t>(k[i]); };
  return hash_word_sequence(static_cast<uint32_t>(K.size()), word, INITVAL);
}

int32_t HASHCHAR(std::string_view K, int32_t INITVAL) {
  const TextWords words(K.substr(0, length_without_trailing_blanks(K)));
  return static_cast<int32_t>(hash_text(words, static_cast<uint32_t>(INITVAL)));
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
