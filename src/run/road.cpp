#include "run/road.h"

#include "records/channel.h"
#include "records/free_form_line.h"
#include "run/file_name.h"
#include "run/instructions.h"
#include "run/log_header.h"
#include "run/state.h"

namespace torvalen {

namespace {

void progress(std::string_view text) { write_free_form(OutputChannel::console(), {text}); }

}  // namespace

void run_torvalen(std::string_view instruction_path) {
  Settings settings;
  // Step 1: the argument, cut to 100 characters and blank-padded.
  settings.INSTRFILE.assign(instruction_path.substr(0, 100));
  settings.INSTRFILE.resize(100, ' ');

  // Step 2.
  READINSTRUCTIONS(settings);

  // Step 3.
  OutputChannel log(unit::kLog, instruction_file_name(settings.LOGFILE, 9, unit::kLog));
  WRITEHEADERLOGFILE(settings, log);

  // Step 4.
  Pedigree pedigree;
  pedigree.IDTABLE = TABLECHAR_T(25);

  (void)progress;
  log.close();
}

}  // namespace torvalen
