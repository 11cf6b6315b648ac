#include "kinship/heapsort2.h"

namespace torvalen {

template <std::size_t NCOL>
void HEAPSORT2(int32_t NROW, int32_t ICOL, std::span<std::array<double, NCOL>> RA) {
  // With fewer than two rows the selection phase would reach row 0 and never
  // see the heap end at 1.
  if (NROW < 2) return;
  const std::size_t c = static_cast<std::size_t>(ICOL - 1);
  // Positions in 64 bits: doubling a child position near 2^31 must not wrap.
  int64_t build = NROW / 2 + 1;
  int64_t end = NROW;
  std::array<double, NCOL> RRA;
  for (;;) {
    if (build > 1) {
      --build;
      RRA = RA[build];
    } else {
      RRA = RA[end];
      RA[end] = RA[1];
      --end;
      if (end == 1) {
        RA[1] = RRA;
        return;
      }
    }
    int64_t sift = build;
    int64_t child = build + build;
    while (child <= end) {
      if (child < end && RA[child][c] < RA[child + 1][c]) ++child;
      if (RRA[c] < RA[child][c]) {
        RA[sift] = RA[child];
        sift = child;
        child = child + child;
      } else {
        break;
      }
    }
    RA[sift] = RRA;
  }
}

template void HEAPSORT2<2>(int32_t, int32_t, std::span<std::array<double, 2>>);

}  // namespace torvalen
