// The settings of each instruction line as the console echo and the log
// header show them: one set of labels and layouts for both.
#pragma once

#include "records/channel.h"
#include "state/state.h"

namespace torvalen {

// Who the settings are shown to. For line 6 naming neither rule the echo
// shows nothing (its reader has echoed the line as written), the header the
// marker rule with the settings as they stand; the header never shows the
// log's own name (line 9).
enum class SettingsShownIn { kConsoleEcho, kLogHeader };

// Writes the records that show the settings of instruction line `line`
// (1..9) to `out`. A text setting that was never read, and so still holds
// the NUL characters it started with, is shown as blanks.
void write_line_settings(OutputChannel& out, const Settings& settings, int line,
                         SettingsShownIn shown_in);

}  // namespace torvalen
