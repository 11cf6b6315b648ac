// The table of 32-bit integer keys: every distinct integer gets a stable
// index 1, 2, 3, ... in insertion order.
#pragma once

#include <cstdint>
#include <optional>

#include "tables/modhashfun.h"
#include "tables/scalar_table.h"

namespace torvalen {

// The integer kind: keys hashed with HASHINT32_SCAL and compared by value;
// entries above FILLED are 0.
struct Int32ScalarKind {
  using Element = int32_t;
  static int32_t hash(int32_t key, int32_t initval) { return HASHINT32_SCAL(key, initval); }
  static int32_t dump_value(int32_t key) { return key; }
};

extern template class ScalarTable<Int32ScalarKind>;
using TABLEINT32_T = ScalarTable<Int32ScalarKind>;

// A new integer-keyed table of ROUNDINGUPPOWER2(capacity) slots (8192 without one).
inline TABLEINT32_T CONSTRUCTOR_TABLEINT32_T(std::optional<int32_t> capacity = std::nullopt) {
  return TABLEINT32_T(capacity);
}

}  // namespace torvalen
