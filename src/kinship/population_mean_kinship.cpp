#include "kinship/population_mean_kinship.h"

#include <cmath>
#include <vector>

#include "kinship/a_times_v_avrel.h"
#include "kinship/heapsort2.h"
#include "kinship/one_based.h"
#include "kinship/product_inbreeding.h"
#include "kinship/quantiles.h"
#include "records/formatted_line.h"
#include "records/free_form_line.h"

namespace torvalen {

void COMP_POP_AV_PED_REL(const Pedigree& pedigree, const Statistics& statistics, const Lists& lists,
                         int32_t NQUANT, bool coefficients_read, OutputChannel& log,
                         Results& results) {
  const int32_t NINCL = lists.NINCL;
  auto& POPAVREL = results.POPAVREL;
  POPAVREL.assign(rows_from_one(NINCL), {0.0, 0.0});

  const std::vector<double> V = relationship_sums_with_reference(
      pedigree.N, pedigree.IPED, statistics.DI, lists.INCL_AV, NINCL);

  // Coefficients from a file need not follow from the pedigree, while the
  // product's diagonal does: then the self-relationship taken out is the
  // one the product holds.
  const std::vector<double> FSTAR =
      coefficients_read
          ? product_inbreeding(pedigree.N, pedigree.IPED, statistics.DI, lists.INCL_AV, NINCL)
          : std::vector<double>();

  // V(i) holds i's relationship with itself; take it out and average the
  // kinships with the other members.
  for (int32_t L = 1; L <= NINCL; ++L) {
    const int32_t i = lists.INCL_AV[L];
    const double a = (coefficients_read ? FSTAR[static_cast<size_t>(L)] : statistics.F[i]) + 1.0;
    const double b = V[i] - a;
    double t = 0.5 * b;
    t = t / static_cast<double>(NINCL - 1);
    POPAVREL[L][0] = std::fabs(t);
    POPAVREL[L][1] = static_cast<double>(L);
  }

  HEAPSORT2<2>(NINCL, 1, POPAVREL);

  double sum = 0.0;
  for (int32_t L = 1; L <= NINCL; ++L) sum = sum + POPAVREL[L][0];
  results.POPMK = sum / static_cast<double>(NINCL);
  write_free_form(log, {" Population mean kinship: ", results.POPMK});

  results.QUANTILES.assign(rows_from_one(NQUANT), 0.0);
  for (int32_t IQ = 1; IQ <= NQUANT; ++IQ) {
    results.QUANTILES[static_cast<size_t>(IQ)] = POPAVREL[quantile_position(IQ, NQUANT, NINCL)][0];
  }

  write_free_form(log, {" Mean kinship quantiles "});
  write_free_form(log, {" Number of quantiles: ", NQUANT});
  write_free_form(log, {" Boundaries:"});
  const Format boundary_line("(A,I0,A,I0,A,F5.3)");
  for (int32_t IQ = 1; IQ < NQUANT; ++IQ) {
    boundary_line.write(log, {" from ", IQ, " to ", IQ + 1, ": ", results.QUANTILES[IQ]});
  }
}

}  // namespace torvalen
