// Arrays the kinship computations create for one call or for the rest of the
// run: an array that cannot be obtained stops the run as out of memory.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>
#include <vector>

#include "records/fatal_stop.h"

namespace torvalen {

// A vector of `size` copies of `value`; a failed allocation is a fatal stop
// (41) rather than an exception escaping through the road.
template <typename T>
std::vector<T> work_array(std::size_t size, const T& value) {
  try {
    return std::vector<T>(size, value);
  } catch (const std::bad_alloc&) {
    fatal_stop(fatal::kNoMemory);
  } catch (const std::length_error&) {
    fatal_stop(fatal::kNoMemory);
  }
}

// Entries 0..n of an array indexed from 1 (entry 0 unused or meaningful);
// no entries beyond 0 when n is 0 or less.
inline std::size_t rows_from_one(long long n) { return n > 0 ? static_cast<std::size_t>(n) + 1 : 1; }

}  // namespace torvalen
