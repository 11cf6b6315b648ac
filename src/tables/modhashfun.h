// The 32-bit hash every keyed table places its keys with (lookup3-style mix
// and final steps over 32-bit words), and the rounding of a capacity to a
// power-of-two table size.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

namespace torvalen {

// The start value of a hash when the caller gives none.
inline constexpr int32_t kHashInitval = 305419896;  // 0x12345678

// x rotated left by k bits, 1 <= k <= 31.
constexpr uint32_t ROT(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// The mixing steps are laid out three to a line, as lookup3 writes them.
// clang-format off

// The lookup3 mixing of three state words.
constexpr void MIX(uint32_t& A, uint32_t& B, uint32_t& C) {
  A -= C; A ^= ROT(C, 4);  C += B;
  B -= A; B ^= ROT(A, 6);  A += C;
  C -= B; C ^= ROT(B, 8);  B += A;
  A -= C; A ^= ROT(C, 16); C += B;
  B -= A; B ^= ROT(A, 19); A += C;
  C -= B; C ^= ROT(B, 4);  B += A;
}

// The lookup3 final avalanche of three state words.
constexpr void FINAL(uint32_t& A, uint32_t& B, uint32_t& C) {
  C ^= B; C -= ROT(B, 14);
  A ^= C; A -= ROT(C, 11);
  B ^= A; B -= ROT(A, 25);
  C ^= B; C -= ROT(B, 16);
  A ^= C; A -= ROT(C, 4);
  B ^= A; B -= ROT(A, 14);
  C ^= B; C -= ROT(B, 24);
}

// clang-format on

// The length of `text` without its trailing blanks. IDs sit in wide fields,
// so the text is looked at eight characters at a time from its end.
inline size_t length_without_trailing_blanks(std::string_view text) {
  constexpr uint64_t kEightBlanks = 0x2020202020202020ull;
  size_t n = text.size();
  while (n >= 8) {
    uint64_t chunk;
    std::memcpy(&chunk, text.data() + n - 8, 8);
    const uint64_t differs = chunk ^ kEightBlanks;
    if (differs != 0) {
      // The last character sits in the highest byte on a little-endian
      // machine, in the lowest on a big-endian one.
      const int blank_bits = std::endian::native == std::endian::little ? std::countl_zero(differs)
                                                                        : std::countr_zero(differs);
      return n - static_cast<size_t>(blank_bits / 8);
    }
    n -= 8;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

// A text without its trailing blanks as HASHCHAR takes it: ceiling(n / 4)
// words read in place, four characters each with the first in the lowest
// byte, the last word completed with blanks. Worked out once per key, it
// serves every probe's hash.
class TextWords {
 public:
  // `text` must hold no trailing blanks.
  explicit TextWords(std::string_view text)
      : text_(reinterpret_cast<const unsigned char*>(text.data())),
        count_(static_cast<uint32_t>((text.size() + 3) / 4)) {
    const unsigned char* tail = text_ + 4 * (text.size() / 4);
    switch (text.size() % 4) {
      case 3:
        last_ = 0x20000000u | (uint32_t{tail[2]} << 16) | (uint32_t{tail[1]} << 8) | tail[0];
        break;
      case 2: last_ = 0x20200000u | (uint32_t{tail[1]} << 8) | tail[0]; break;
      case 1: last_ = 0x20202000u | tail[0]; break;
      default: last_ = count_ > 0 ? word(count_ - 1) : 0u; break;
    }
  }
  uint32_t count() const { return count_; }
  // Word i (0-based) below the last one.
  uint32_t word(uint32_t i) const {
    uint32_t w;
    std::memcpy(&w, text_ + 4 * static_cast<size_t>(i), 4);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
    return w;
  }
  uint32_t last() const { return last_; }

 private:
  const unsigned char* text_;
  uint32_t count_;
  uint32_t last_ = 0;
};

// HASHCHAR of the text `words` describes, with start value `initval`; inline
// for the tables, which hash a key again at every probe.
inline uint32_t hash_text(const TextWords& words, uint32_t initval) {
  const uint32_t n = words.count();
  uint32_t A = 4u * n + initval;
  uint32_t B = A;
  uint32_t C = A;
  uint32_t i = 0;
  while (n - i > 3) {
    A += words.word(i);
    B += words.word(i + 1);
    C += words.word(i + 2);
    MIX(A, B, C);
    i += 3;
  }
  switch (n - i) {
    case 3:
      A += words.word(i);
      B += words.word(i + 1);
      C += words.last();
      break;
    case 2:
      A += words.word(i);
      B += words.last();
      break;
    case 1: A += words.last(); break;
    default: break;
  }
  FINAL(A, B, C);
  return C;
}

// Hash of a vector of 32-bit words (any length, 0 included).
int32_t HASHINT32(std::span<const int32_t> K, int32_t INITVAL = kHashInitval);
// Hash of the bit patterns of 32-bit reals: +0.0 and -0.0 differ.
int32_t HASHREAL32(std::span<const float> K, int32_t INITVAL = kHashInitval);
// Hash of a text without its trailing blanks, packed four bytes to a word
// (little-endian), the last word filled up with blanks.
int32_t HASHCHAR(std::string_view K, int32_t INITVAL = kHashInitval);
// Hash of the three words (K, 11, 305419896).
int32_t HASHINT32_SCAL(int32_t K, int32_t INITVAL = kHashInitval);
// Hash of the one word holding K's bit pattern.
int32_t HASHREAL32_SCAL(float K, int32_t INITVAL = kHashInitval);

// The table size for a requested capacity: 2 to the power
// ceiling(log(x) / log 2) in 64-bit reals, 0 when that power lies outside
// 0..31 or x <= 0 (so 536870912 gives 1073741824, above 2^30 gives
// -2147483648).
int32_t ROUNDINGUPPOWER2(int32_t x);

}  // namespace torvalen
