#include "run/road.h"

#include "kinship/individual_mean_kinship.h"
#include "kinship/meuwissen_luo.h"
#include "kinship/population_mean_kinship.h"
#include "kinship/result_files.h"
#include "records/channel.h"
#include "records/fatal_stop.h"
#include "records/free_form_line.h"
#include "run/d_diagonal.h"
#include "run/file_name.h"
#include "run/generation_statistics.h"
#include "run/inbreeding_file.h"
#include "run/instructions.h"
#include "run/lists.h"
#include "run/log_header.h"
#include "run/pedigree_input.h"
#include "run/renumbering.h"
#include "run/rewindable_inputs.h"
#include "run/state.h"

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
  // Step 1: the argument, cut to 100 characters and blank-padded.
  settings.INSTRFILE.assign(instruction_path.substr(0, 100));
  settings.INSTRFILE.resize(100, ' ');

  // Step 2: the nine instruction lines.
  READINSTRUCTIONS(settings);

  // Step 3: the log and its header.
  phase(observer, "log header");
  OutputChannel log(unit::kLog, instruction_file_name(settings.LOGFILE, 9, unit::kLog));
  WRITEHEADERLOGFILE(settings, log);
  check_unknown_parent_setting(settings);
  check_rewindable_inputs(settings);

  // Step 4: the ID table.
  Pedigree pedigree;
  pedigree.IDTABLE = TABLECHAR_T(25);

  // Step 5: the pedigree.
  phase(observer, "pedigree input");
  read_pedigree(settings, pedigree, log);
  const int32_t N = pedigree.N;

  // Step 6: parents before offspring.
  phase(observer, "renumbering");
  progress(" Sorting pedigree records...");
  renumber(pedigree);

  // Step 7: inbreeding coefficients, computed or read.
  phase(observer, settings.CALCINBR ? "inbreeding" : "inbreeding input");
  progress(" Retrieving inbreeding coefficients...");
  Statistics statistics;
  statistics.F.assign(static_cast<size_t>(N) + 1, 0.0);
  if (settings.CALCINBR) {
    MEUWISSENLUO_IN_MEM(N, pedigree.IPED, statistics.F);
    phase(observer, "inbreeding file");
    WRITE_F(N, pedigree, statistics);
  } else {
    read_inbreeding_file(settings, pedigree, statistics, log);
  }

  // Step 8: generations.
  phase(observer, "generations");
  compute_generation_statistics(pedigree, statistics, log);

  // Step 9: the two lists.
  phase(observer, "lists");
  Lists lists;
  read_lists(settings, pedigree, lists, log);

  // Step 10: the D diagonal.
  phase(observer, "D diagonal");
  progress(" Calculating elements of D matrix...");
  compute_d_diagonal(pedigree, statistics);

  // Mean kinship among the reference population divides by one less than
  // its size: with fewer than two members there is nothing to compute.
  if (lists.NINCL < 2) {
    fatal_stop(fatal::kReferenceTooSmall,
               "fewer than two individuals of the reference population are in the pedigree (" +
                   std::to_string(lists.NINCL) + " found)",
               FatalPlace{unit::kInput, trim_right(settings.INCLFILE)});
  }

  // Step 11: population mean kinship and its quantiles.
  phase(observer, "population mean kinship");
  progress(" Calculating population mean kinship and quantiles ...");
  Results results;
  COMP_POP_AV_PED_REL(N, pedigree, statistics, lists, settings.NQUANT, log, results);
  instruction_file_name(settings.MKPOPFILE, 7, unit::kResult);
  phase(observer, "population file");
  WRITE_POP_AV_REL(settings, pedigree, statistics, lists, results);

  // Step 12: mean kinship of every reported individual.
  phase(observer, "individual mean kinship");
  progress(" Calculating individual mean kinships ...");
  COMP_AV_PED_REL(N, pedigree, statistics, lists, results);
  instruction_file_name(settings.MKFILE, 7, unit::kResult);
  phase(observer, "individual file");
  WRITE_AV_REL(settings, pedigree, statistics, lists, results);

  // Step 13.
  log.close();
  if (observer != nullptr) observer->run_end();
}

}  // namespace torvalen
