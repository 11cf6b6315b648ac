/*
 * Halves one relationship product over the reference members and averages it, giving each report
 * individual its mean kinship.
 */
#include "kinship/individual_mean_kinship.h"

#include <vector>

#include "kinship/a_times_v_avrel.h"
#include "kinship/one_based.h"

namespace torvalen {

void COMP_AV_PED_REL(const Pedigree& pedigree, const Statistics& statistics, const Lists& lists,
                     Results& results) {
  const int32_t NC = lists.NC;
  const int32_t NINCL = lists.NINCL;
  results.AVREL.assign(rows_from_one(NC), {0.0, 0.0, 0.0});

  const std::vector<double> V = relationship_sums_with_reference(
      pedigree.N, pedigree.IPED, statistics.DI, lists.INCL_AV, NINCL);

  for (int32_t p = 1; p <= NC; ++p) {
    // Halving turns a relationship sum into a kinship sum: with members 3, 4 and 5, V(5) = 2.75
    // gives 1.375 / 3.
    results.AVREL[p][0] = (0.5 * V[lists.COMP_AV[p]]) / static_cast<double>(NINCL);
  }
}

}  // namespace torvalen
