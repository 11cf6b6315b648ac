// The table of 32-bit real keys: every distinct real gets a stable index
// 1, 2, 3, ... in insertion order.
#pragma once

#include <cstdint>
#include <optional>

#include "tables/modhashfun.h"
#include "tables/scalar_table.h"

namespace torvalen {

// The real kind: keys hashed by their bit pattern (HASHREAL32_SCAL) and
// compared as reals: +0.0 equals -0.0 (though each takes its own probe path)
// and a NaN equals nothing, so every ADD of a NaN stores it anew. Keys are
// held bit for bit; entries above FILLED are +0.0. The dump writes a key
// widened to double.
struct Real32ScalarKind {
  using Element = float;
  static int32_t hash(float key, int32_t initval) { return HASHREAL32_SCAL(key, initval); }
  static double dump_value(float key) { return static_cast<double>(key); }
};

extern template class ScalarTable<Real32ScalarKind>;
using TABLEREAL32_T = ScalarTable<Real32ScalarKind>;

// A new real-keyed table of ROUNDINGUPPOWER2(capacity) slots (8192 without one).
inline TABLEREAL32_T CONSTRUCTOR_TABLEREAL32_T(std::optional<int32_t> capacity = std::nullopt) {
  return TABLEREAL32_T(capacity);
}

}  // namespace torvalen
