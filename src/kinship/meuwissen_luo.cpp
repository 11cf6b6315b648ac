#include "kinship/meuwissen_luo.h"

#include <vector>

#include "kinship/descending_marks.h"

namespace torvalen {

namespace {

// What the walk reads and writes of one individual, in one cache line: the
// element L(j) of the path-matrix row being built, the Mendelian-sampling
// variance D(j), and the parents. Entry 0 stands for the unknown parent and
// takes the shares passed to it, which nobody reads.
struct alignas(32) WalkNode {
  double L = 0.0;
  double D = 0.0;
  uint32_t sire = 0;
  uint32_t dam = 0;
};

// The walk of the ancestor list with the list replaced: the distinct
// ancestors are gathered breadth first and come out of the marks in
// descending new number, the order in which the list visits them. Expanding
// them in that order repeats every addition of the list walk in the same
// order, so each coefficient is the same to the last bit.
template <int kLevels>
void walk_all(int32_t N, std::span<double> F, std::vector<WalkNode>& nodes) {
  DescendingMarks<kLevels> marks(N);
  // The gathered ancestors, then the walk order; room for the individual,
  // all N others and the two parents written ahead of the count.
  std::vector<int32_t> order(static_cast<size_t>(N) + 3);
  int32_t* const list = order.data();

  for (int32_t i = 1; i <= N; ++i) {
    WalkNode& self = nodes[i];
    const uint32_t s = self.sire;
    const uint32_t d = self.dam;
    self.D = 0.5 - 0.25 * (F[s] + F[d]);
    if (s == 0 || d == 0) {
      F[i] = 0.0;
      continue;
    }
    // Full sibs numbered one after the other share the coefficient; only the
    // same parents in the same columns count.
    if (i >= 2 && nodes[i - 1].sire == s && nodes[i - 1].dam == d) {
      F[i] = F[i - 1];
      continue;
    }

    // Gather. Number 0 is marked first, so an unknown parent is never
    // gathered; every parent is written ahead and kept only when new. A node
    // is fetched as soon as it is found, long before it is read.
    marks.mark(0);
    list[0] = i;
    size_t n = 1;
    for (size_t k = 0; k < n; ++k) {
      const WalkNode& x = nodes[static_cast<size_t>(list[k])];
      const uint32_t a = x.sire;
      const uint32_t b = x.dam;
      __builtin_prefetch(&nodes[a]);
      __builtin_prefetch(&nodes[b]);
      list[n] = static_cast<int32_t>(a);
      n += marks.mark(a) ? 1 : 0;
      list[n] = static_cast<int32_t>(b);
      n += marks.mark(b) ? 1 : 0;
    }
    // The individual, then its n - 1 ancestors largest first; the marked 0
    // comes out last and is dropped.
    marks.take_descending(static_cast<uint32_t>(i), list + 1);

    double FI = -1.0;
    self.L = 1.0;
    for (size_t k = 0; k < n; ++k) {
      WalkNode& x = nodes[static_cast<size_t>(list[k])];
      const double r = 0.5 * x.L;
      // Two distinct parents take r each in whatever order; a parent that
      // is both takes r twice, one addition after the other, as in the list.
      nodes[x.sire].L = nodes[x.sire].L + r;
      nodes[x.dam].L = nodes[x.dam].L + r;
      FI = FI + (x.L * x.L) * x.D;
      x.L = 0.0;
    }
    nodes[0].L = 0.0;
    F[i] = FI;
  }
}

}  // namespace

void MEUWISSENLUO_IN_MEM(int32_t N, std::span<const Parents> PED, std::span<double> F) {
  for (int32_t i = 0; i <= N; ++i) F[i] = 0.0;
  // An unknown parent reads F(0): with -1.0 the D formula gives 1.0 for a
  // founder and 0.75 - F(p)/4 for one known parent without a test.
  F[0] = -1.0;
  if (N <= 0) return;

  std::vector<WalkNode> nodes(static_cast<size_t>(N) + 1);
  for (int32_t i = 1; i <= N; ++i) {
    nodes[i].sire = static_cast<uint32_t>(PED[i][0]);
    nodes[i].dam = static_cast<uint32_t>(PED[i][1]);
  }
  switch (descending_marks_levels(N)) {
    case 1: walk_all<1>(N, F, nodes); break;
    case 2: walk_all<2>(N, F, nodes); break;
    case 3: walk_all<3>(N, F, nodes); break;
    default: walk_all<4>(N, F, nodes); break;
  }
}

}  // namespace torvalen
