#include "road/road.h"

#include "kinship/individual_mean_kinship.h"
#include "kinship/meuwissen_luo.h"
#include "kinship/population_mean_kinship.h"
#include "kinship/result_files.h"
#include "records/channel.h"
#include "records/fatal_stop.h"
#include "records/free_form_line.h"
#include "records/interrupt_stop.h"
#include "run/d_diagonal.h"
#include "run/generation_statistics.h"
#include "run/inbreeding_file.h"
#include "run/instruction_checks.h"
#include "run/instructions.h"
#include "run/lists.h"
#include "run/log_header.h"
#include "run/pedigree_input.h"
#include "run/renumbering.h"
#include "state/state.h"

namespace torvalen {

namespace {

void progress(std::string_view text) { write_free_form(OutputChannel::console(), {text}); }

void phase(PhaseObserver* observer, std::string_view name) {
  if (observer != nullptr) observer->phase_start(name);
}

}  // namespace

void run_torvalen(std::string_view instruction_path, PhaseObserver* observer) {
  phase(observer, "instructions");
  Settings settings;
  // Step 1: the argument, blank-padded to 100 bytes. A longer path would
  // be cut and open another file, or none.
  const std::string_view path = trim_right(instruction_path);
  if (path.size() > static_cast<size_t>(kFileNameLength)) {
    fatal_stop(fatal::kUsage,
               "the instruction file's path given as the argument has " +
                   std::to_string(path.size()) + " bytes, more than the " +
                   std::to_string(kFileNameLength) + " bytes a name holds",
               {});
  }
  settings.INSTRFILE.assign(path);
  settings.INSTRFILE.resize(kFileNameLength, ' ');

  // Step 2: the nine instruction lines. Before anything is created or
  // emptied: the log is named, and no file the run writes is named twice.
  READINSTRUCTIONS(settings);
  const RunFileNames files = check_files_written(settings);

  // Step 3: the log and its header; then every other check the instructions
  // alone allow, so that a stop is the log's last record, the result files
  // and the inputs among them: one that cannot be written or read is found
  // before the computing.
  // The field numbers of lines 2 and 5 are checked by the readers, against
  // first records.
  phase(observer, "log header");
  OutputChannel log(unit::kLog, files.log);
  log.mark_as_log();
  WRITEHEADERLOGFILE(settings, log);
  check_instructions(settings);
  check_output_files(files);
  check_input_files(files);

  // Every phase ends with the log's records in the file, so that a run
  // ended from outside leaves a log as far as it got.
  auto next_phase = [&](std::string_view name) {
    log.flush();
    phase(observer, name);
  };

  // Step 4: the ID table.
  Pedigree pedigree;
  pedigree.IDTABLE = TABLECHAR_T(kIdLength);

  // Step 5: the pedigree.
  next_phase("pedigree input");
  read_pedigree(settings, files.pedigree, pedigree, log);

  // Step 6: parents before offspring.
  next_phase("renumbering");
  progress(" Sorting pedigree records...");
  renumber(pedigree);

  // Step 7: inbreeding coefficients, computed or read.
  next_phase(settings.CALCINBR ? "inbreeding" : "inbreeding input");
  progress(" Retrieving inbreeding coefficients...");
  Statistics statistics;
  statistics.F.assign(static_cast<size_t>(pedigree.N) + 1, 0.0);
  if (settings.CALCINBR) {
    MEUWISSENLUO_IN_MEM(pedigree.N, pedigree.IPED, statistics.F);
    next_phase("inbreeding file");
    WRITE_F(pedigree, statistics);
  } else {
    read_inbreeding_file(settings, files.inbreeding_input, pedigree, statistics, log);
  }

  // Step 8: generations.
  next_phase("generations");
  compute_generation_statistics(pedigree, statistics, log);

  // Step 9: the two lists.
  next_phase("lists");
  Lists lists;
  read_lists(files.reference_list, files.report_list, pedigree, lists, log);

  // Step 10: the D diagonal.
  next_phase("D diagonal");
  progress(" Calculating elements of D matrix...");
  compute_d_diagonal(pedigree, statistics);

  // Mean kinship among the reference population divides by one less than
  // its size: with fewer than two members there is nothing to compute.
  if (lists.NINCL < 2) {
    fatal_stop(fatal::kReferenceTooSmall,
               "fewer than two individuals of the reference population are in the pedigree (" +
                   std::to_string(lists.NINCL) + " found)",
               FatalPlace{unit::kInput, files.reference_list});
  }

  // Step 11: population mean kinship and its quantiles.
  next_phase("population mean kinship");
  progress(" Calculating population mean kinship and quantiles ...");
  Results results;
  COMP_POP_AV_PED_REL(pedigree, statistics, lists, settings.NQUANT, !settings.CALCINBR, log,
                      results);
  next_phase("population file");
  WRITE_POP_AV_REL(files.population_results, settings, pedigree, statistics, lists, results);

  // Step 12: mean kinship of every reported individual.
  next_phase("individual mean kinship");
  progress(" Calculating individual mean kinships ...");
  COMP_AV_PED_REL(pedigree, statistics, lists, results);
  next_phase("individual file");
  WRITE_AV_REL(files.individual_results, settings, pedigree, statistics, lists, results);

  // Step 13. Every result file is complete and closed: a signal from here
  // on waits, and the run ends as the finished run it is.
  hold_interrupts();
  log.close();
  if (observer != nullptr) observer->run_end();
}

}  // namespace torvalen
