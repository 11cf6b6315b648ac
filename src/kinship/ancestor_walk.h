// The ancestor-list walk of Meuwissen and Luo for one individual at a time,
// with the list replaced by marks that come out largest first: shared by
// the inbreeding coefficients and by the self-relationships that the
// relationship product gives reference individuals.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "kinship/descending_marks.h"

namespace torvalen {

// What the walk reads and writes of one individual, in one cache line: the
// element L(j) of the path-matrix row being built, the Mendelian-sampling
// variance D(j), the parents, the heavily used parent in whose stored
// ancestor list the individual was last entered, and its place in the
// batch of reference individuals that a sweep works on. Entry 0 stands for
// the unknown parent and takes the shares passed to it, which nobody reads.
struct alignas(32) WalkNode {
  double L = 0.0;
  double D = 0.0;
  uint32_t sire = 0;
  uint32_t dam = 0;
  uint32_t listed_under = 0;
  uint32_t slot = 0;
};

// A parent of this many offspring keeps its own ancestors in descending order
// for the walks of its offspring.
inline constexpr int32_t kHeavyUse = 32;

// The descending ancestor lists of heavily used parents (sires, in a herd
// book), each made once, on first use: an offspring's ancestors are then
// that list and whatever the other parent adds. The lists together take at
// most about one number per individual.
class HeavyParents {
 public:
  HeavyParents(int32_t N, const std::vector<WalkNode>& nodes)
      : entry_(static_cast<size_t>(N) + 1, 0),
        budget_(static_cast<size_t>(std::min<int32_t>(N, 1 << 28)) + (1 << 16)) {
    // Offspring counted up to the threshold only, so no count can overflow.
    for (int32_t i = 1; i <= N; ++i) {
      for (const uint32_t p : {nodes[i].sire, nodes[i].dam})
        entry_[p] += entry_[p] < kHeavyUse ? 1 : 0;
    }
    entry_[0] = 0;
    for (auto& e : entry_) e = e >= kHeavyUse ? kToMake : kNone;
  }

  bool heavy(uint32_t x) const { return entry_[x] != kNone; }
  bool made(uint32_t x) const { return entry_[x] >= 0; }
  void refuse(uint32_t x) { entry_[x] = kNone; }
  // Room for a list of up to `length` numbers and the 0 that ends it, or
  // null when the budget is spent; commit() then keeps what was written.
  int32_t* reserve(size_t length) {
    if (pool_.size() + length + 2 > budget_) return nullptr;
    reserved_at_ = pool_.size();
    pool_.resize(pool_.size() + length + 2);
    return pool_.data() + reserved_at_ + 1;
  }
  // Keeps the `used` numbers written to the room (followed by their 0).
  void commit(uint32_t x, size_t used) {
    pool_[reserved_at_] = static_cast<int32_t>(used);
    pool_.resize(reserved_at_ + 2 + used);
    entry_[x] = static_cast<int32_t>(reserved_at_);
  }
  // x first, then its ancestors largest first, then a 0 that ends the list.
  const int32_t* list(uint32_t x) const { return pool_.data() + entry_[x] + 1; }
  size_t length(uint32_t x) const {
    return static_cast<size_t>(pool_[static_cast<size_t>(entry_[x])]);
  }

 private:
  static constexpr int32_t kNone = -1;
  static constexpr int32_t kToMake = -2;
  std::vector<int32_t> entry_;  // kNone, kToMake or the list's place in pool_
  std::vector<int32_t> pool_;   // per list: its length, the numbers and a 0
  size_t budget_;
  size_t reserved_at_ = 0;
};

// The walk of the ancestor list with the list replaced. The distinct
// ancestors are gathered breadth first and come out of the marks in
// descending new number, the order in which the list visits them; for the
// offspring of a heavily used parent, that parent's stored list is merged on
// the fly with what the other parent adds. Expanding the ancestors in that
// order repeats every addition of the list walk in the same order, so each
// coefficient is the same to the last bit.
template <int kLevels>
class AncestorWalk {
 public:
  AncestorWalk(int32_t N, std::vector<WalkNode>& nodes)
      : nodes_(nodes),
        marks_(N),
        heavy_(N, nodes),
        order_(std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(N) + 3)),
        side_(std::make_unique_for_overwrite<int32_t[]>(static_cast<size_t>(N) + 3)) {}

  // FI of individual i: -1.0 plus L(j)^2 x D(j) over i and its ancestors j,
  // largest first, L as the list walk forms it and D as the nodes hold it
  // (for i and every ancestor). Parents may be unknown; every L is 0.0
  // again on return.
  double coefficient(uint32_t i) {
    static constexpr int32_t kEmpty[1] = {0};
    const uint32_t s = nodes_[i].sire;
    const uint32_t d = nodes_[i].dam;
    const uint32_t held = held_parent(i);
    if (held == 0) {
      const size_t n = order_gathered(i, order_.get());
      return expand(i, order_.get() + 1, kEmpty, n - 1);
    }
    const size_t added = gather_beside(held, held == s ? d : s);
    return expand(i, heavy_.list(held), side_.get(), heavy_.length(held) + added);
  }

  // The parent of i whose ancestor list the walk of i merges: the sire when
  // heavily used and its list could be stored, else the dam on the same
  // terms, else 0. Makes the list on first use.
  uint32_t held_parent(uint32_t i) {
    const uint32_t s = nodes_[i].sire;
    const uint32_t d = nodes_[i].dam;
    return usable(s) ? s : usable(d) ? d : 0;
  }

  // The stored list of a parent that held_parent gave: the parent, then its
  // ancestors largest first, then a 0; and its length without the 0.
  const int32_t* held_list(uint32_t x) const { return heavy_.list(x); }
  size_t held_length(uint32_t x) const { return heavy_.length(x); }

 private:
  // Gathers the distinct ancestors of `root` breadth first into `list`
  // (root first), marking them; returns the count. An ancestor is kept when
  // the marks take it: not yet marked, and (for kBeside) not entered under
  // `held`. Number 0 must be kept out by the caller. Every parent is written
  // ahead and kept only when new; a node is fetched as soon as it is found,
  // long before it is read.
  template <bool kBeside>
  size_t gather(uint32_t root, int32_t* list, uint32_t held) {
    list[0] = static_cast<int32_t>(root);
    size_t n = 1;
    for (size_t k = 0; k < n; ++k) {
      const WalkNode& x = nodes_[static_cast<size_t>(list[k])];
      for (const uint32_t p : {x.sire, x.dam}) {
        __builtin_prefetch(&nodes_[p]);
        list[n] = static_cast<int32_t>(p);
        if constexpr (kBeside) {
          n += marks_.mark_if(p, nodes_[p].listed_under != held) ? 1 : 0;
        } else {
          n += marks_.mark(p) ? 1 : 0;
        }
      }
    }
    return n;
  }

  // Writes `root` and its ancestors largest first, then a 0, to `out`;
  // returns the count without the 0.
  size_t order_gathered(uint32_t root, int32_t* out) {
    marks_.mark(0);
    const size_t n = gather<false>(root, out, 0);
    // The marked 0 comes out last, after the n - 1 ancestors.
    marks_.take_descending(root, out + 1);
    return n;
  }

  // A heavily used parent whose list is stored, or made now within budget.
  bool usable(uint32_t x) {
    if (!heavy_.heavy(x)) return false;
    if (heavy_.made(x)) return true;
    const size_t n = order_gathered(x, order_.get());
    int32_t* room = heavy_.reserve(n);
    if (room == nullptr) {
      heavy_.refuse(x);
      return false;
    }
    std::copy(order_.get(), order_.get() + n + 1, room);
    heavy_.commit(x, n);
    return true;
  }

  // Enters the list of `held` under it and gathers into side_, largest
  // first and ended by a 0, what `other` and its ancestors add to that list;
  // returns how many they add.
  size_t gather_beside(uint32_t held, uint32_t other) {
    const int32_t* known = heavy_.list(held);
    const size_t known_length = heavy_.length(held);
    for (size_t k = 0; k < known_length; ++k)
      nodes_[static_cast<size_t>(known[k])].listed_under = held;
    nodes_[0].listed_under = held;
    size_t added = 0;
    if (marks_.mark_if(other, nodes_[other].listed_under != held)) {
      added = gather<true>(other, side_.get(), held);
      marks_.take_descending(other, side_.get());
    }
    side_[added] = 0;
    return added;
  }

  // FI of individual i, whose ancestors are the `count` numbers of the two
  // descending lists a and b, each ended by a 0 below every number: they are
  // merged on the way, without a branch.
  double expand(uint32_t i, const int32_t* a, const int32_t* b, size_t count) {
    double FI = -1.0;
    nodes_[i].L = 1.0;
    uint32_t j = i;
    for (size_t k = 0;; ++k) {
      WalkNode& x = nodes_[j];
      const double r = 0.5 * x.L;
      // Two distinct parents take r each in whatever order; a parent that
      // is both takes r twice, one addition after the other, as in the list.
      nodes_[x.sire].L = nodes_[x.sire].L + r;
      nodes_[x.dam].L = nodes_[x.dam].L + r;
      FI = FI + (x.L * x.L) * x.D;
      x.L = 0.0;
      if (k == count) break;
      const int32_t u = *a;
      const int32_t v = *b;
      j = static_cast<uint32_t>(std::max(u, v));
      a += u > v ? 1 : 0;
      b += v > u ? 1 : 0;
    }
    nodes_[0].L = 0.0;
    return FI;
  }

  std::vector<WalkNode>& nodes_;
  DescendingMarks<kLevels> marks_;
  HeavyParents heavy_;
  // Room for every individual and two parents written ahead, left
  // untouched until used: the walk order of an individual without a stored
  // list, and what the other parent adds to a stored list.
  std::unique_ptr<int32_t[]> order_;
  std::unique_ptr<int32_t[]> side_;
};

}  // namespace torvalen
