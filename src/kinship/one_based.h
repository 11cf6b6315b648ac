// Sizes of the arrays the kinship computations index from 1, as the rest of
// the program does: entry 0 is unused (or meaningful, as F(0)).
#pragma once

#include <cstddef>
#include <cstdint>

namespace torvalen {

// Entries 0..n of an array indexed from 1; only entry 0 when n is 0 or less.
inline std::size_t rows_from_one(int32_t n) { return n > 0 ? static_cast<std::size_t>(n) + 1 : 1; }

}  // namespace torvalen
