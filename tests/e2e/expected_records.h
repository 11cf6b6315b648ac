// The records the binary writes, laid out as a user's reference files hold
// them, for end-to-end tests that state a run's console, log and result
// files byte for byte.
#pragma once

#include <string>
#include <vector>

#include "testing/fixed_width.h"
#include "testing/log_lines.h"

namespace torvalen::testing {

// Joins `lines`, each ended with CR LF, as the program writes records.
std::string records(const std::vector<std::string>& lines);

// Appends `more` to `to`.
void append(std::vector<std::string>& to, const std::vector<std::string>& more);

// ------------------------------------------------------------ result files

// A mean-kinship record: ID in 25 columns, F7.4, class, NCG, F5.1.
std::string mk_record(const std::string& id, const std::string& mk, int quantile_class, int ncg,
                      const std::string& ecg);

// An inbreeding-coefficient record: ID in 25 columns and F7.4.
std::string inbreeding_record(const std::string& id, const std::string& f = "0.0000");

// ------------------------------------------------- echo and log header

// The log's banner records.
std::vector<std::string> banner_records();

// The three records of a 100-character file name after its label.
std::vector<std::string> name_records(const std::string& label, const std::string& name);

// Instruction lines 1 to 4: the pedigree file and its field numbers, the
// reference list and the report list.
std::vector<std::string> input_file_records(const std::string& pedigree, int animal, int sire,
                                            int dam, const std::string& reference,
                                            const std::string& report);

// Instruction line 5 naming a file of coefficients and its two fields; the
// first label and its number do not fit one record together.
std::vector<std::string> inbreeding_file_records(const std::string& name, int id_field,
                                                 int f_field);

// Instruction line 5 asking for the coefficients to be calculated.
const char* const kCalculateRecord = "  inbreeding coefficients will be calculated";

// Instruction line 6 for one base population whose unknown parents are
// coded `code`; the 80-character label ends in a blank that goes to the
// next record.
std::vector<std::string> single_base_records(const std::string& code);

// Instruction line 6 for several base populations told apart by `marker`
// at `position` from `side`.
std::vector<std::string> multiple_base_records(const std::string& marker, int position,
                                               const std::string& side);

// Instruction lines 7 and 8: the two result files and the quantiles.
std::vector<std::string> result_file_records(const std::string& individual_file,
                                             const std::string& population_file, int quantiles);

// The log header's last record.
std::string quantiles_record(int quantiles);

// The settings of a job that calculates the coefficients with fields 1 2 3,
// one base population coded "0", results in mk.txt and mkpop.txt, four
// quantiles and the log run.log; the console echo (`echo`) adds line 6
// itself and the log's name.
std::vector<std::string> calculating_job_records(bool echo, const std::string& reference,
                                                 const std::string& report);

// ----------------------------------------------------------- the run's log

// The log's last record of the pedigree passes for `n` individuals.
std::string new_number_record(int n);

// The generation counts as the log shows them, generation 1 first.
std::vector<std::string> generation_records(const std::vector<int>& counts);

// The log's counts of the reference population and the report list.
std::vector<std::string> list_count_records(int reference, int report);

// The log's mean-kinship summary: the population mean as written and the
// boundaries between the quantiles (one fewer than the quantiles).
std::vector<std::string> mean_kinship_records(const std::string& mean,
                                              const std::vector<std::string>& boundaries);

}  // namespace torvalen::testing
