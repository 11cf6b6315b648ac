// In-place heap sort of the rows of a real matrix by one key column, each row
// moved whole; equal keys leave in the order the heap produces (not stable).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace torvalen {

// Sorts rows 1..NROW of RA (row 0 unused) into ascending order of column
// ICOL (counted from 1), comparing with a strict "less than", so a NaN key
// never counts as smaller. Fewer than two rows are left as they are.
// Instantiated for NCOL = 2, the rows of the breeding-population mean
// kinships.
template <std::size_t NCOL>
void HEAPSORT2(int32_t NROW, int32_t ICOL, std::span<std::array<double, NCOL>> RA);

extern template void HEAPSORT2<2>(int32_t, int32_t, std::span<std::array<double, 2>>);

}  // namespace torvalen
