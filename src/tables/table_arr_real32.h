// The table of fixed-length vectors of 32-bit reals: every distinct vector
// gets a stable index 1, 2, 3, ... in insertion order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tables/modhashfun.h"
#include "tables/vector_table.h"

namespace torvalen {

// The real-vector kind: keys hashed by their bit patterns (HASHREAL32) and
// compared element by element as reals (+0.0 equals -0.0, a NaN equals
// nothing); unused columns are +0.0. The dump writes an element widened to
// double.
struct Real32VectorKind {
  using Element = float;
  static int32_t hash(std::span<const float> key, int32_t initval) {
    return HASHREAL32(key, initval);
  }
  static double dump_value(float element) { return static_cast<double>(element); }
};

extern template class VectorTable<Real32VectorKind>;
using TABLE_ARRREAL32_T = VectorTable<Real32VectorKind>;

// A new real-vector table for keys of `keylen` elements.
inline TABLE_ARRREAL32_T CONSTRUCTOR_TABLE_ARRREAL32_T(
    int32_t keylen, std::optional<int32_t> capacity = std::nullopt) {
  return TABLE_ARRREAL32_T(keylen, capacity);
}

}  // namespace torvalen
