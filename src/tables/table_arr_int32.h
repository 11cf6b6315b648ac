// The table of fixed-length vectors of 32-bit integers: every distinct
// vector gets a stable index 1, 2, 3, ... in insertion order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "tables/modhashfun.h"
#include "tables/vector_table.h"

namespace torvalen {

// The integer-vector kind: keys hashed with HASHINT32 and compared element by
// element by value; unused columns are zeros.
struct Int32VectorKind {
  using Element = int32_t;
  static int32_t hash(std::span<const int32_t> key, int32_t initval) {
    return HASHINT32(key, initval);
  }
  static int32_t dump_value(int32_t element) { return element; }
};

extern template class VectorTable<Int32VectorKind>;
using TABLE_ARRINT32_T = VectorTable<Int32VectorKind>;

// A new integer-vector table for keys of `keylen` elements.
inline TABLE_ARRINT32_T CONSTRUCTOR_TABLE_ARRINT32_T(
    int32_t keylen, std::optional<int32_t> capacity = std::nullopt) {
  return TABLE_ARRINT32_T(keylen, capacity);
}

}  // namespace torvalen
