#include "run/log_header.h"

#include "records/free_form_line.h"
#include "run/settings_display.h"

namespace torvalen {

void WRITEHEADERLOGFILE(const Settings& s, OutputChannel& log) {
  write_free_form(log, {" T O R V A L E N   Version 1.0 "});
  write_free_form(log, {});
  // Line 9, the log's own name, shows nothing here.
  for (int line = 1; line <= 9; ++line) {
    write_line_settings(log, s, line, SettingsShownIn::kLogHeader);
  }
}

}  // namespace torvalen
