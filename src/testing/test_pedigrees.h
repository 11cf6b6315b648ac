// Small pedigrees for tests: parent rows in new numbering, a random one
// with the awkward cases, and pedigrees as the preparation passes leave them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

#include "state/state.h"
#include "tables/table_char.h"
#include "testing/fixed_width.h"

namespace torvalen::testing {

// Parent rows 0..N, as PED or IPED holds them, from the rows of
// individuals 1..N ({0, 0} prepended).
inline std::vector<Parents> iped(std::initializer_list<Parents> rows) {
  std::vector<Parents> result{{0, 0}};
  result.insert(result.end(), rows.begin(), rows.end());
  return result;
}

// Founders 1 and 2, full sibs 3 and 4 from them, 5 from 3 x 4.
inline std::vector<Parents> full_sib_mating() {
  return iped({{0, 0}, {0, 0}, {1, 2}, {1, 2}, {3, 4}});
}

// A pedigree of N individuals in new numbering with unknown parents, one
// known parent, selfing and many shared ancestors; fixed by the seed.
inline std::vector<Parents> random_pedigree(int32_t N, uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<Parents> rows{{0, 0}};
  for (int32_t i = 1; i <= N; ++i) {
    auto parent = [&]() -> int32_t {
      if (i <= 3 || gen() % 8 == 0) return 0;
      // Mostly recent parents, so that lines close up over few generations.
      const int32_t span = std::min<int32_t>(i - 1, 8);
      return i - 1 - static_cast<int32_t>(gen() % static_cast<uint32_t>(span));
    };
    const int32_t s = parent();
    const int32_t d = gen() % 16 == 0 ? s : parent();
    rows.push_back({s, d});
  }
  return rows;
}

// A pedigree whose ID table holds `ids` under old numbers 1, 2, ... and
// whose old numbers map to `old2new` (entry 0 unused).
inline Pedigree pedigree_of(std::initializer_list<std::string_view> ids,
                            std::vector<int32_t> old2new) {
  Pedigree pedigree;
  pedigree.IDTABLE = TABLECHAR_T(25);
  for (std::string_view id : ids) pedigree.IDTABLE.ADD(id25(id));
  pedigree.N = static_cast<int32_t>(ids.size());
  pedigree.NREC = pedigree.N;
  pedigree.OLD2NEW = std::move(old2new);
  return pedigree;
}

// A pedigree given as IPED rows 1..N by new number.
inline Pedigree pedigree_in_new_numbering(std::initializer_list<Parents> rows) {
  Pedigree pedigree;
  pedigree.N = static_cast<int32_t>(rows.size());
  pedigree.IPED.push_back(Parents{0, 0});
  pedigree.IPED.insert(pedigree.IPED.end(), rows.begin(), rows.end());
  return pedigree;
}

}  // namespace torvalen::testing
