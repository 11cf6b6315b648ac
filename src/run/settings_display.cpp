/*
 * Turns the settings of one instruction line into the free-form records shown in the console echo
 * and in the log header, so that both use the same labels. A switch on the line number picks the
 * records, and a line outside 1..9 writes nothing. Text settings pass through shown, so an unread
 * name prints as blanks rather than NUL bytes.
 */
#include "run/settings_display.h"

#include <string>
#include <string_view>

#include "records/formatted_line.h"
#include "records/free_form_line.h"

namespace torvalen {

namespace {

// A text setting as shown: blanks of its length while it still holds only
// the NUL characters it started with.
std::string shown(const std::string& setting) {
  // This holds only while every character is still NUL; a setting that is partly overwritten is
  // shown as it stands. An empty setting also passes the test and stays empty.
  if (setting.find_first_not_of('\0') == std::string::npos) {
    return std::string(setting.size(), ' ');
  }
  return setting;
}

void write_marker_rule(OutputChannel& out, const Settings& s) {
  write_free_form(out, {" unknown parents are from multiple base populations"});
  // The format is parsed once and kept for later calls: three texts, then the position as a bare
  // integer, then two texts.
  static const Format marker_line("(3A,I0,2A)");
  marker_line.write(out, {"  ==> marker: ", shown(s.MARKER), "; position: character ", s.MARKERPOS,
                          " from the ", s.LEFTSIDE ? "left" : "right"});
}

}  // namespace

void write_line_settings(OutputChannel& out, const Settings& s, int line,
                         SettingsShownIn shown_in) {
  auto statement = [&out](std::initializer_list<LineItem> items) { write_free_form(out, items); };
  const bool echo = shown_in == SettingsShownIn::kConsoleEcho;
  switch (line) {
    case 1: statement({" pedigree file: ", shown(s.PEDFILE)}); break;
    case 2:
      statement({" field of individual in pedigree record: ", s.IFIELDANIM});
      statement({" field of sire in pedigree record: ", s.IFIELDSIRE});
      statement({" field of dam in pedigree record: ", s.IFIELDDAM});
      break;
    case 3: statement({" file with individuals in MK calculation: ", shown(s.INCLFILE)}); break;
    case 4:
      statement({" file with individuals for which MK is calculated: ", shown(s.COMPFILE)});
      break;
    case 5:
      if (s.CALCINBR) {
        statement({" inbreeding coefficients will be calculated"});
      } else {
        statement({" file with inbreeding coefficients: ", shown(s.INBRFILE)});
        statement({" field number with individual ID in file with inbreeding coefficients: ",
                   s.IFIELDIDINBR});
        statement({" field number with inbreeding coefficient: ", s.IFIELDINBR});
      }
      break;
    case 6:
      if (s.UNKNOWNMODE == 1) {
        statement(
            {" all unknown parents are from a single large base population and are coded "
             "with ",
             trim_right(shown(s.UNKNOWNCODE))});
      } else if (s.UNKNOWNMODE == 2 || !echo) {
        write_marker_rule(out, s);
      }
      break;
    case 7:
      statement({" file with mean kinship per individual: ", shown(s.MKFILE)});
      statement(
          {" file with mean kinship per individual in breeding population: ", shown(s.MKPOPFILE)});
      break;
    case 8: statement({" number of quantiles for presenting mean kinship: ", s.NQUANT}); break;
    case 9:
      if (echo) statement({" file with log: ", shown(s.LOGFILE)});
      break;
    default: break;
  }
}

}  // namespace torvalen
