#include "kinship/product_inbreeding.h"

#include <algorithm>
#include <cstddef>
#include <tuple>

#include "kinship/ancestor_walk.h"
#include "kinship/descending_marks.h"
#include "kinship/one_based.h"

namespace torvalen {

namespace {

// Reference individuals walked side by side, one per lane.
constexpr int kLanes = 32;
// Two lanes of L or FI: every operation is the scalar one in each lane, so
// each lane gets its walk's values to the last bit.
using LanePair = double __attribute__((vector_size(16)));
constexpr int kPairs = kLanes / 2;

// The walks of up to kLanes individuals with one held parent, run as one
// pass over the union of their ancestors in descending new number: the held
// parent's stored list merged with what the others add. Each lane's L and
// FI get the additions of its own walk in the walk's order, and a zero
// addition wherever the number is not on its list, which changes nothing.
// The parents' ancestors are shared, so a herd book's reference population,
// by a few hundred sires, costs a fraction of walking each member.
template <int kLevels>
class LaneSweep {
 public:
  LaneSweep(int32_t N, std::vector<WalkNode>& nodes, size_t most_union)
      : most_union_(most_union),
        nodes_(nodes),
        marks_(N),
        held_bits_(static_cast<size_t>(N) / 64 + 1, 0),
        side_(static_cast<size_t>(N) + 3),
        order_(static_cast<size_t>(N) + 3) {}

  // FI(b) for members[b], b < count <= kLanes, each of which has `held` as
  // a parent; `list` is held's stored list of `length` numbers. False, and
  // nothing computed, when their ancestors together are more than the
  // lanes may span.
  bool run(uint32_t held, const int32_t* list, size_t length, const uint32_t* members, int count,
           double* FI) {
    enter(held, list, length);
    const size_t total = length + gather_side(members, count);
    if (total > most_union_) return false;
    merge(list, total);
    start_lanes(total, members, count);
    sweep(total, FI, count);
    return true;
  }

 private:
  bool held_has(uint32_t x) const { return ((held_bits_[x >> 6] >> (x & 63)) & 1) != 0; }

  // Marks the held list's numbers, and 0, so that the gathering passes them.
  void enter(uint32_t held, const int32_t* list, size_t length) {
    if (held == entered_) return;
    for (const int32_t x : entered_list_) held_bits_[static_cast<size_t>(x) >> 6] = 0;
    entered_list_.assign(list, list + length);
    for (const int32_t x : entered_list_) {
      held_bits_[static_cast<size_t>(x) >> 6] |= uint64_t{1} << (x & 63);
    }
    held_bits_[0] |= 1;
    entered_ = held;
  }

  // The members and their ancestors that the held list lacks, largest first
  // and ended by a 0, into side_; returns their count. As the walk gathers
  // them: every parent written ahead, kept when new, fetched when found.
  size_t gather_side(const uint32_t* members, int count) {
    size_t n = 0;
    uint32_t top = 0;
    for (int b = 0; b < count; ++b) {
      top = std::max(top, members[b]);
      side_[n] = static_cast<int32_t>(members[b]);
      n += marks_.mark_if(members[b], !held_has(members[b])) ? 1 : 0;
    }
    for (size_t k = 0; k < n; ++k) {
      const WalkNode& x = nodes_[static_cast<size_t>(side_[k])];
      for (const uint32_t p : {x.sire, x.dam}) {
        __builtin_prefetch(&nodes_[p]);
        side_[n] = static_cast<int32_t>(p);
        n += marks_.mark_if(p, !held_has(p)) ? 1 : 0;
      }
    }
    marks_.take_descending(top, side_.data());
    side_[n] = 0;
    return n;
  }

  // The union in descending order into order_, each number's place in it
  // noted as its slot; the unknown parent gets the slot after the last.
  void merge(const int32_t* list, size_t total) {
    const int32_t* a = list;
    const int32_t* c = side_.data();
    for (size_t k = 0; k < total; ++k) {
      const int32_t u = *a;
      const int32_t v = *c;
      const int32_t j = std::max(u, v);
      a += u > v ? 1 : 0;
      c += v > u ? 1 : 0;
      order_[k] = j;
      nodes_[static_cast<size_t>(j)].slot = static_cast<uint32_t>(k);
    }
    nodes_[0].slot = static_cast<uint32_t>(total);
  }

  // Every slot's lanes are written whole by the first share it takes, so
  // lanes off a member's list hold 0.0; a member's own slot starts at 0.0
  // with 1.0 in its lane.
  void start_lanes(size_t total, const uint32_t* members, int count) {
    if (lanes_.size() < (total + 1) * kPairs) lanes_.resize((total + 1) * kPairs);
    taken_.assign(total + 1, 0);
    for (int b = 0; b < count; ++b) {
      const size_t k = nodes_[members[b]].slot;
      if (taken_[k] == 0) std::fill_n(&lanes_[k * kPairs], kPairs, LanePair{0.0, 0.0});
      taken_[k] = 1;
      lanes_[k * kPairs + static_cast<size_t>(b / 2)][b % 2] = 1.0;
    }
  }

  // Expands the union in order, as the walk expands its list: FI + L^2 x D,
  // and half of L to each parent, the sire first; a parent that is both
  // takes it twice. A parent's first share is written, not added: 0.0 + r
  // is r to the bit.
  void sweep(size_t total, double* FI, int count) {
    LanePair sum[kPairs];
    std::fill_n(sum, kPairs, LanePair{-1.0, -1.0});
    const LanePair half = {0.5, 0.5};
    for (size_t k = 0; k < total; ++k) {
      const WalkNode& x = nodes_[static_cast<size_t>(order_[k])];
      const LanePair* L = &lanes_[k * kPairs];
      const LanePair D = {x.D, x.D};
      const size_t ks = nodes_[x.sire].slot;
      const size_t kd = nodes_[x.dam].slot;
      LanePair* S = &lanes_[ks * kPairs];
      LanePair* M = &lanes_[kd * kPairs];
      const bool add_s = taken_[ks] != 0;
      const bool add_d = taken_[kd] != 0 || kd == ks;
      taken_[ks] = 1;
      taken_[kd] = 1;
      if (add_s && add_d && ks != kd) {
        for (int c = 0; c < kPairs; ++c) {
          const LanePair l = L[c];
          const LanePair r = half * l;
          sum[c] = sum[c] + (l * l) * D;
          S[c] = S[c] + r;
          M[c] = M[c] + r;
        }
      } else {
        for (int c = 0; c < kPairs; ++c) {
          const LanePair l = L[c];
          const LanePair r = half * l;
          sum[c] = sum[c] + (l * l) * D;
          S[c] = add_s ? S[c] + r : r;
          M[c] = add_d ? M[c] + r : r;
        }
      }
    }
    for (int b = 0; b < count; ++b) FI[b] = sum[b / 2][b % 2];
  }

  size_t most_union_;
  std::vector<WalkNode>& nodes_;
  DescendingMarks<kLevels> marks_;
  std::vector<uint64_t> held_bits_;
  uint32_t entered_ = 0;
  std::vector<int32_t> entered_list_;
  std::vector<int32_t> side_;    // room for every individual and two written ahead
  std::vector<int32_t> order_;   // the union, largest first
  std::vector<LanePair> lanes_;  // per slot, kPairs pairs of lanes
  std::vector<uint8_t> taken_;   // per slot: its lanes hold a value
};

template <int kLevels>
void walk_members(int32_t N, std::vector<WalkNode>& nodes, std::span<const int32_t> INCL_AV,
                  int32_t NINCL, size_t most_union, std::vector<double>& FSTAR) {
  AncestorWalk<kLevels> walk(N, nodes);
  // Members with a held parent, grouped by it; the others are walked alone.
  std::vector<std::tuple<uint32_t, uint32_t, int32_t>> shared;
  for (int32_t L = 1; L <= NINCL; ++L) {
    const auto i = static_cast<uint32_t>(INCL_AV[L]);
    const uint32_t held = walk.held_parent(i);
    if (held == 0) {
      FSTAR[static_cast<size_t>(L)] = walk.coefficient(i);
    } else {
      shared.emplace_back(held, i, L);
    }
  }
  std::sort(shared.begin(), shared.end());

  LaneSweep<kLevels> sweep(N, nodes, most_union);
  uint32_t members[kLanes];
  double FI[kLanes];
  for (size_t first = 0; first < shared.size();) {
    const uint32_t held = std::get<0>(shared[first]);
    int count = 0;
    while (first + static_cast<size_t>(count) < shared.size() && count < kLanes &&
           std::get<0>(shared[first + static_cast<size_t>(count)]) == held) {
      members[count] = std::get<1>(shared[first + static_cast<size_t>(count)]);
      ++count;
    }
    if (!sweep.run(held, walk.held_list(held), walk.held_length(held), members, count, FI)) {
      for (int b = 0; b < count; ++b) FI[b] = walk.coefficient(members[b]);
    }
    for (int b = 0; b < count; ++b) {
      FSTAR[static_cast<size_t>(std::get<2>(shared[first + static_cast<size_t>(b)]))] = FI[b];
    }
    first += static_cast<size_t>(count);
  }
}

}  // namespace

std::vector<double> product_inbreeding(int32_t N, std::span<const Parents> IPED,
                                       std::span<const double> DI, std::span<const int32_t> INCL_AV,
                                       int32_t NINCL, size_t most_union) {
  std::vector<double> FSTAR(rows_from_one(NINCL), 0.0);
  if (N <= 0 || NINCL <= 0) return FSTAR;
  std::vector<WalkNode> nodes(static_cast<size_t>(N) + 1);
  for (int32_t i = 1; i <= N; ++i) {
    nodes[i].sire = static_cast<uint32_t>(IPED[i][0]);
    nodes[i].dam = static_cast<uint32_t>(IPED[i][1]);
    nodes[i].D = DI[i];
  }
  switch (descending_marks_levels(N)) {
    case 1: walk_members<1>(N, nodes, INCL_AV, NINCL, most_union, FSTAR); break;
    case 2: walk_members<2>(N, nodes, INCL_AV, NINCL, most_union, FSTAR); break;
    case 3: walk_members<3>(N, nodes, INCL_AV, NINCL, most_union, FSTAR); break;
    default: walk_members<4>(N, nodes, INCL_AV, NINCL, most_union, FSTAR); break;
  }
  return FSTAR;
}

}  // namespace torvalen
