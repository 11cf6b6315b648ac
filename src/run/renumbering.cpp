#include "run/renumbering.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "records/channel.h"
#include "records/fatal_stop.h"

namespace torvalen {

namespace {

// IFDP mark of an individual whose ancestry is being walked: meeting it
// again from its own ancestry means a loop.
constexpr int32_t kOnPath = -1;

// Individuals a loop message names before it gives the count of the rest.
constexpr size_t kLoopIdsShown = 20;

// One individual on the walk's stack, with the parent column to follow
// next (0 sire, 1 dam, 2 both done: number the individual).
struct Frame {
  int32_t individual;
  int32_t next_column;
};

// The walk from old number `j`: numbers j's not yet numbered ancestry in
// post-order, then j. Old numbers 0 and NBASE or more are outside the walk.
// Returns false when the walk meets a loop, which is then put in `loop`.
bool FINDANCESTORS(std::span<const Parents> PED, std::span<int32_t> IFDP, int32_t j,
                   int32_t& ICOUNT, int32_t NBASE, std::vector<Frame>& stack, PedigreeLoop& loop) {
  // Puts `k` on the stack when it still needs its number.
  auto enter = [&](int32_t k) {
    if (k <= 0 || k >= NBASE) return true;
    const int32_t mark = IFDP[static_cast<size_t>(k)];
    if (mark > 0) return true;
    if (mark == kOnPath) {
      auto first = std::find_if(stack.begin(), stack.end(),
                                [k](const Frame& frame) { return frame.individual == k; });
      loop.clear();
      for (; first != stack.end(); ++first) loop.push_back(first->individual);
      loop.push_back(k);
      return false;
    }
    IFDP[static_cast<size_t>(k)] = kOnPath;
    stack.push_back(Frame{k, 0});
    return true;
  };

  stack.clear();
  if (!enter(j)) return false;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next_column < 2) {
      const int32_t parent =
          PED[static_cast<size_t>(top.individual)][static_cast<size_t>(top.next_column)];
      ++top.next_column;  // before enter(), which may move the stack
      if (!enter(parent)) return false;
    } else {
      IFDP[static_cast<size_t>(top.individual)] = ++ICOUNT;
      stack.pop_back();
    }
  }
  return true;
}

}  // namespace

PedigreeLoop GETORDER(std::span<const Parents> PED, int32_t N, int32_t NFIRST,
                      std::vector<int32_t>& ORDER, std::vector<int32_t>* NEWID) {
  const int32_t n = std::max(N, 0);
  const int32_t first = std::clamp(NFIRST, 0, n);
  ORDER.assign(static_cast<size_t>(n) + 1, 0);
  if (NEWID != nullptr) NEWID->clear();
  std::vector<int32_t> PEDSORT(static_cast<size_t>(n) + 1, 0);

  int32_t ICOUNT = 0;
  for (int32_t I = n - first + 1; I <= n; ++I) PEDSORT[static_cast<size_t>(I)] = ++ICOUNT;

  const int32_t NBASE = n - first + 1;
  std::vector<Frame> stack;
  PedigreeLoop loop;
  for (int32_t I = 1; I <= n - first; ++I) {
    if (!FINDANCESTORS(PED, PEDSORT, I, ICOUNT, NBASE, stack, loop)) return loop;
  }

  for (int32_t I = 1; I <= n; ++I) ORDER[static_cast<size_t>(PEDSORT[static_cast<size_t>(I)])] = I;
  if (NEWID != nullptr) *NEWID = std::move(PEDSORT);
  return {};
}

void renumber(Pedigree& pedigree) {
  const PedigreeLoop loop =
      GETORDER(pedigree.PED, pedigree.N, 0, pedigree.NEW2OLD, &pedigree.OLD2NEW);
  if (!loop.empty()) {
    std::string text =
        "pedigree loop, an individual is among its own ancestors (each ID is followed by "
        "one of its parents): ";
    // `loop` ends with its first individual again. A long loop is named by
    // its first individuals and a count, so the message stays one short line.
    const size_t members = loop.size() - 1;
    const size_t shown = std::min(members, kLoopIdsShown);
    for (size_t i = 0; i < shown; ++i) {
      if (i > 0) text += " -> ";
      text += trim_right(pedigree.IDTABLE.GET(loop[i]));
    }
    const std::string_view first = trim_right(pedigree.IDTABLE.GET(loop[0]));
    if (shown < members) {
      text += " -> ... (" + std::to_string(members - shown) + " more individuals) -> ";
    } else {
      text += " -> ";
    }
    text += first;
    fatal_stop(fatal::kPedigreeLoop, text, FatalPlace{});
  }

  // As many rows as PED: CAP, or N when parents without a record outnumber
  // the spare rows.
  std::vector<Parents>& IPED = pedigree.IPED;
  IPED.assign(std::max(static_cast<size_t>(pedigree.CAP), static_cast<size_t>(pedigree.N)) + 1,
              Parents{0, 0});
  for (int32_t i = 1; i <= pedigree.N; ++i) {
    const Parents& old_parents =
        pedigree.PED[static_cast<size_t>(pedigree.NEW2OLD[static_cast<size_t>(i)])];
    for (size_t k = 0; k < 2; ++k) {
      if (old_parents[k] != 0) {
        IPED[static_cast<size_t>(i)][k] = pedigree.OLD2NEW[static_cast<size_t>(old_parents[k])];
      }
    }
  }
}

}  // namespace torvalen
