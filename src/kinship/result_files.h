// The result files of the kinship computations: mean kinship of the breeding
// population and of the reported individuals, and the inbreeding coefficients.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "state/state.h"

namespace torvalen {

// One mean-kinship record, "(A,X,F7.4,X,I0,X,I0,X,F5.1)", without its line
// end: the ID in 25 columns (blank-padded), the mean kinship, the quantile
// class, NCG and ECG.
void append_mean_kinship_record(std::string& out, std::string_view id, double mean_kinship,
                                int32_t quantile_class, int32_t ncg, double ecg);

// One inbreeding record, "(A,X,F7.4)", without its line end.
void append_inbreeding_record(std::string& out, std::string_view id, double f);

// Writes the breeding-population file `name` (MKPOPFILE as checked) on
// channel 991: one record per row of the sorted POPAVREL (1..NINCL), the
// individual found through the row's INCL_AV position, classed against
// QUANTILES.
void WRITE_POP_AV_REL(std::string_view name, const Settings& settings, const Pedigree& pedigree,
                      const Statistics& statistics, const Lists& lists, const Results& results);

// Writes the per-individual file `name` (MKFILE as checked) on channel 991:
// one record per entry of COMP_AV (1..NC) in list order, with AVREL(p, 1)
// classed against QUANTILES.
void WRITE_AV_REL(std::string_view name, const Settings& settings, const Pedigree& pedigree,
                  const Statistics& statistics, const Lists& lists, const Results& results);

// Writes "TVN_InbrCoef.txt" on channel 991: the ID and F of every individual
// in new-number order 1..N; F(0) is not written.
void WRITE_F(const Pedigree& pedigree, const Statistics& statistics);

}  // namespace torvalen
