#include "kinship/meuwissen_luo.h"

#include <array>
#include <vector>

#include "kinship/ancestor_walk.h"

namespace torvalen {

namespace {

template <int kLevels>
void walk_all(int32_t N, std::span<double> F, std::vector<WalkNode>& nodes) {
  AncestorWalk<kLevels> walk(N, nodes);
  // The dams' lines of the next individuals are fetched a step further
  // with each individual: they are found one after the other and are
  // seldom in the cache, while the sires' lines mostly are.
  constexpr int32_t kAhead = 16;
  std::array<uint32_t, kAhead> line{};
  for (int32_t i = 1; i <= N; ++i) {
    line[static_cast<size_t>(i % kAhead)] = i + kAhead <= N ? static_cast<uint32_t>(i + kAhead) : 0;
    for (uint32_t& x : line) {
      x = nodes[x].dam;
      __builtin_prefetch(&nodes[x]);
    }
    WalkNode& self = nodes[i];
    const uint32_t s = self.sire;
    const uint32_t d = self.dam;
    self.D = 0.5 - 0.25 * (F[s] + F[d]);
    if (s == 0 || d == 0) {
      F[i] = 0.0;
      continue;
    }
    // Full sibs numbered one after the other share the coefficient; only
    // the same parents in the same columns count.
    if (i >= 2 && nodes[i - 1].sire == s && nodes[i - 1].dam == d) {
      F[i] = F[i - 1];
      continue;
    }
    F[i] = walk.coefficient(static_cast<uint32_t>(i));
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
