#include "run/instructions.h"

#include <string_view>

#include "records/channel.h"
#include "records/fatal_stop.h"
#include "records/free_form_line.h"
#include "records/free_form_read.h"
#include "records/value_scan.h"
#include "run/settings_display.h"

namespace torvalen {

namespace {

constexpr size_t kLineLength = 200;

// The next instruction record with its comment cut, at its whole length;
// empty when no record can be read. "!#" is looked for in the whole record,
// so that a comment far to the right is cut, not the line at 200 characters
// with half a marker left in it.
std::string next_instruction_record(InputChannel& channel) {
  std::string_view record;
  for (;;) {
    if (!channel.next_record(record)) return {};
    const size_t p = record.find("!#");
    if (p == std::string_view::npos) return std::string(record);
    if (p == 0) continue;  // a comment record does not count as a line
    return std::string(record.substr(0, p));
  }
}

// An instruction line: the record cut or blank-padded to 200 characters.
std::string fit_to_line(std::string_view record) {
  std::string line(record.substr(0, kLineLength));
  line.resize(kLineLength, ' ');
  return line;
}

// The form each free-form line must have, for the messages that name it.
std::string_view expected_form(int line) {
  switch (line) {
    case 2: return "<field of individual> <field of sire> <field of dam>";
    case 5: return "!calculate or <file> <field of ID> <field of coefficient>";
    case 6: return "single <code> or multiple <marker> <left or right> <position>";
    case 7:
      return "<file of mean kinship per individual> <file of mean kinship per individual in "
             "breeding population>";
    case 8: return "<number of quantiles>";
    default: return "";
  }
}

// The reading of the nine lines: each line's settings and echo, and its
// stops, which name the line.
class InstructionReader {
 public:
  explicit InstructionReader(Settings& settings)
      : s_(settings),
        channel_(unit::kInstructions, settings.INSTRFILE),
        place_{unit::kInstructions, trim_right(settings.INSTRFILE)} {}

  // Takes the next line as line `number`: the record without its comment
  // and the 200-character line made of it.
  void next_line(int number) {
    number_ = number;
    record_ = next_instruction_record(channel_);
    line_ = fit_to_line(record_);
  }
  const std::string& line() const { return line_; }
  const std::string& record() const { return record_; }

  // A whole-line name (lines 1, 3, 4 and 9): the line without its trailing
  // blanks and TABs, which must fit the 100 characters of `target`.
  void read_name_line(std::string& target) {
    std::string_view name = record_;
    const size_t last = name.find_last_not_of(" \t");
    name = name.substr(0, last == std::string_view::npos ? 0 : last + 1);
    check_name_length(name.size());
    read_whole_line(name, target);
  }

  // A free-form read of `items` from `text`; a line that lacks a value or
  // holds a malformed one stops the run, saying what the line must hold.
  // The text items that measure their value (set to kNoValue before) hold
  // file names, each of which must fit a name.
  void read_values(std::string_view text, std::initializer_list<ReadItem> items) {
    trace_ = TextReadTrace{};
    const int status = read_free_form_status(text, items, &trace_);
    // A name too long is told before what it left missing.
    for (const ReadItem& item : items) {
      if (item.value_length() != nullptr && *item.value_length() != kNoValue) {
        check_name_length(*item.value_length());
      }
    }
    if (status == kReadOk) return;
    std::string what;
    if (status == fatal::kEndOfFile) {
      what = "too few values";
    } else if (trace_.bad_value.empty()) {
      what = "a value is not a number";
    } else if (status == fatal::kConversionError) {
      what = trace_.bad_value + " is outside the range of a 32-bit integer";
    } else {
      what = "\"" + trace_.bad_value + "\" is not a whole number";
    }
    fatal_stop(status,
               "instruction line " + std::to_string(number_) + ": " + what + "; expected " +
                   std::string(expected_form(number_)),
               place_);
  }

  // The value that an unquoted slash cut in the last read of `text`, from its
  // start to the next blank or comma; empty when there was none.
  std::string slash_cut_value(std::string_view text) const {
    if (trace_.slash_value == TextReadTrace::kNone) return {};
    size_t end = trace_.slash_value;
    while (end < text.size() && !value_scan::is_blank(text[end]) && text[end] != ',') ++end;
    return std::string(text.substr(trace_.slash_value, end - trace_.slash_value));
  }

  void echo() {
    write_line_settings(OutputChannel::console(), s_, number_, SettingsShownIn::kConsoleEcho);
  }

  void close() { channel_.close(); }

  static constexpr size_t kNoValue = static_cast<size_t>(-1);

 private:
  void check_name_length(size_t length) const {
    if (length <= static_cast<size_t>(kFileNameLength)) return;
    fatal_stop(fatal::kBadInstruction,
               "instruction line " + std::to_string(number_) + ": a file name has " +
                   std::to_string(length) + " bytes, more than the " +
                   std::to_string(kFileNameLength) + " bytes a name holds",
               place_);
  }

  Settings& s_;
  InputChannel channel_;
  FatalPlace place_;
  int number_ = 0;
  std::string record_;
  std::string line_;
  TextReadTrace trace_;
};

}  // namespace

void MAKELOWER(std::string& LINE) {
  for (char& c : LINE) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
}

void READINSTRUCTIONS(Settings& s) {
  InstructionReader reader(s);
  constexpr size_t kNoValue = InstructionReader::kNoValue;

  // Line 1: pedigree file.
  reader.next_line(1);
  reader.read_name_line(s.PEDFILE);
  reader.echo();

  // Line 2: fields of individual, sire and dam.
  reader.next_line(2);
  reader.read_values(reader.line(), {s.IFIELDANIM, s.IFIELDSIRE, s.IFIELDDAM});
  reader.echo();

  // Lines 3 and 4: the two lists.
  reader.next_line(3);
  reader.read_name_line(s.INCLFILE);
  reader.echo();
  reader.next_line(4);
  reader.read_name_line(s.COMPFILE);
  reader.echo();

  // Line 5: compute the inbreeding coefficients, or read them from a file.
  // The values are read from the whole record, so that a name running past
  // the line's 200 characters is measured whole.
  // Blanks and TABs around the keyword do not count, nor does its case.
  reader.next_line(5);
  std::string lower = reader.line();
  MAKELOWER(lower);
  std::string_view keyword = lower;
  const size_t first = keyword.find_first_not_of(" \t");
  keyword = first == std::string_view::npos
                ? std::string_view()
                : keyword.substr(first, keyword.find_last_not_of(" \t") + 1 - first);
  if (keyword == "!calculate") {
    s.CALCINBR = true;
    s.INBRFILE.assign(kFileNameLength, ' ');
  } else {
    size_t name_length = kNoValue;
    reader.read_values(reader.record(), {{s.INBRFILE, name_length}, s.IFIELDIDINBR, s.IFIELDINBR});
    s.slash_cut_line5 = reader.slash_cut_value(reader.record());
    s.CALCINBR = false;
  }
  reader.echo();

  // Line 6: how unknown parents are coded.
  // The line itself is echoed first, as written, so that it stands on the
  // console when its values stop the run.
  reader.next_line(6);
  const std::string& line6 = reader.line();
  write_free_form(OutputChannel::console(), {trim_right(line6)});
  std::string KEYWORD(8, ' ');
  reader.read_values(line6, {KEYWORD});
  MAKELOWER(KEYWORD);
  if (trim_right(KEYWORD) == "single") {
    reader.read_values(line6, {KEYWORD, s.UNKNOWNCODE});
    s.UNKNOWNMODE = 1;
  } else if (trim_right(KEYWORD) == "multiple") {
    std::string SIDE(8, ' ');
    // The marker is read whole, so that a character of several bytes stays
    // whole and a marker of several characters can be refused by name.
    std::string marker(kIdLength, '\0');  // no marker is longer than an ID
    reader.read_values(line6, {KEYWORD, marker, SIDE, s.MARKERPOS});
    if (marker.find_first_not_of('\0') != std::string::npos) {
      const std::string_view written = trim_right(marker);
      s.MARKER = written.empty() ? std::string(" ") : std::string(written);
    }
    MAKELOWER(SIDE);
    s.side_word = trim_right(SIDE);
    s.LEFTSIDE = s.side_word == "left";
    s.UNKNOWNMODE = 2;
  }
  reader.echo();

  // Line 7: the two result files, read from the whole record as line 5.
  reader.next_line(7);
  size_t first_length = kNoValue;
  size_t second_length = kNoValue;
  reader.read_values(reader.record(), {{s.MKFILE, first_length}, {s.MKPOPFILE, second_length}});
  s.slash_cut_line7 = reader.slash_cut_value(reader.record());
  reader.echo();

  // Line 8: number of quantiles.
  reader.next_line(8);
  reader.read_values(reader.line(), {s.NQUANT});
  reader.echo();

  // Line 9: the log.
  reader.next_line(9);
  reader.read_name_line(s.LOGFILE);
  reader.echo();

  reader.close();
}

}  // namespace torvalen
