// Fuzz target: the instruction-file parser. The input is the instruction
// file. Reading it may only end normally or stop with 11, 24, 59 or 64, or
// with 4 for a name too long; the settings keep their fixed lengths; and the
// log header of what was read must be written, every free-form record within
// 80 columns. The checks of the instructions alone may then stop with 3 or 10
// (the log's name, files named twice) and with 3, 4 or 64 (the other names
// and values, the number of quantiles).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "records/channel.h"
#include "records/fatal_stop.h"
#include "run/instruction_checks.h"
#include "run/instructions.h"
#include "run/log_header.h"
#include "state/state.h"

using namespace torvalen;
using namespace torvalen::fuzzing;

namespace {

bool fixed_lengths(const Settings& s) {
  for (const std::string* name :
       {&s.PEDFILE, &s.INCLFILE, &s.COMPFILE, &s.INBRFILE, &s.MKFILE, &s.MKPOPFILE, &s.LOGFILE}) {
    if (name->size() != 100) return false;
  }
  // The marker is read whole, to be checked for one character later: at
  // least one byte, at most an ID's.
  return s.UNKNOWNCODE.size() == 25 && !s.MARKER.empty() && s.MARKER.size() <= 25;
}

// Every record ends with CR LF; free-form records hold at most 80 columns
// (the formatted marker line has no such limit).
void check_records(std::string_view text) {
  while (!text.empty()) {
    const size_t end = text.find("\r\n");
    if (end == std::string_view::npos) finding("a log record without CR LF");
    const std::string_view record = text.substr(0, end);
    if (record.size() > 80 && !record.starts_with("  ==> marker: ")) {
      finding("a free-form record of " + std::to_string(record.size()) + " columns");
    }
    text.remove_prefix(end + 2);
  }
}

std::string read_back(const std::string& name) {
  std::string content;
  if (FILE* file = std::fopen(name.c_str(), "rb")) {
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0) content.append(block, n);
    std::fclose(file);
  }
  return content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepare_process();
  write_file("in.txt", as_text(data, size));
  Settings settings;
  settings.INSTRFILE = "in.txt";
  settings.INSTRFILE.resize(100, ' ');
  try {
    READINSTRUCTIONS(settings);
  } catch (const FatalStop& stop) {
    expect_stop(stop.number, {fatal::kNotPlainText, fatal::kEndOfFile, fatal::kSyntaxError,
                              fatal::kConversionError, fatal::kBadInstruction});
    return 0;
  }
  if (!fixed_lengths(settings)) finding("a setting changed its length");

  {
    OutputChannel log(unit::kLog, "header.log");
    WRITEHEADERLOGFILE(settings, log);
  }
  check_records(read_back("header.log"));

  try {
    check_files_written(settings);
  } catch (const FatalStop& stop) {
    expect_stop(stop.number, {fatal::kFileNameUnset, fatal::kFileNamedTwice});
    return 0;
  }
  try {
    check_instructions(settings);
  } catch (const FatalStop& stop) {
    expect_stop(stop.number,
                {fatal::kFileNameUnset, fatal::kBadInstruction, fatal::kConversionError});
  }
  return 0;
}
