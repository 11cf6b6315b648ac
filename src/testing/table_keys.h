// Keys for the table tests chosen to occupy a given slot, so that a test
// can steer a later key along its probe sequence.
#pragma once

#include <cstdint>

#include "tables/modhashfun.h"

namespace torvalen::testing {

// The slot (1..size) of a key's first probe, given its hash with the
// default start value.
inline int32_t first_slot(int32_t hash, int32_t size) {
  return static_cast<int32_t>(static_cast<uint32_t>(hash) & static_cast<uint32_t>(size - 1)) + 1;
}

// The first of make(0), make(1), ... other than `avoid` whose first probe
// in a table of `size` slots is `slot`.
template <class Make, class Hash, class Key>
auto key_first_probing(int32_t slot, int32_t size, Make make, Hash hash, const Key& avoid) {
  for (int32_t n = 0;; ++n) {
    auto key = make(n);
    if (!(key == avoid) && first_slot(hash(key), size) == slot) return key;
  }
}

}  // namespace torvalen::testing
