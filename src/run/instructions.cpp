#include "run/instructions.h"

#include <string_view>

#include "records/formatted_line.h"
#include "records/free_form_line.h"
#include "records/free_form_read.h"

namespace torvalen {

namespace {

constexpr size_t kLineLength = 200;

void echo(std::initializer_list<LineItem> items) {
  write_free_form(OutputChannel::console(), items);
}

}  // namespace

void MAKELOWER(std::string& LINE) {
  for (char& c : LINE) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
}

std::string GETLINEINSTRUCTIONS(InputChannel& channel) {
  std::string LINEREAD(kLineLength, ' ');
  for (;;) {
    if (read_whole_line(channel, LINEREAD) != kReadOk) return std::string(kLineLength, ' ');
    const size_t p = LINEREAD.find("!#");
    if (p == std::string::npos) return LINEREAD;
    if (p == 0) continue;  // a comment record does not count as a line
    std::string line = LINEREAD.substr(0, p);
    line.resize(kLineLength, ' ');
    return line;
  }
}

void READINSTRUCTIONS(Settings& s) {
  InputChannel channel(unit::kInstructions, s.INSTRFILE);
  const FatalPlace place{unit::kInstructions, trim_right(s.INSTRFILE)};

  // Line 1: pedigree file.
  std::string line = GETLINEINSTRUCTIONS(channel);
  s.instruction_lines[1] = trim_right(line);
  read_whole_line(line, s.PEDFILE);
  echo({" pedigree file: ", s.PEDFILE});

  // Line 2: fields of individual, sire and dam.
  line = GETLINEINSTRUCTIONS(channel);
  s.instruction_lines[2] = trim_right(line);
  read_free_form(line, {s.IFIELDANIM, s.IFIELDSIRE, s.IFIELDDAM}, place);
  echo({" field of individual in pedigree record: ", s.IFIELDANIM});
  echo({" field of sire in pedigree record: ", s.IFIELDSIRE});
  echo({" field of dam in pedigree record: ", s.IFIELDDAM});

  // Lines 3 and 4: the two lists.
  line = GETLINEINSTRUCTIONS(channel);
  s.instruction_lines[3] = trim_right(line);
  read_whole_line(line, s.INCLFILE);
  echo({" file with individuals in MK calculation: ", s.INCLFILE});
  line = GETLINEINSTRUCTIONS(channel);
  s.instruction_lines[4] = trim_right(line);
  read_whole_line(line, s.COMPFILE);
  echo({" file with individuals for which MK is calculated: ", s.COMPFILE});

  // Line 5: compute the inbreeding coefficients, or read them from a file.
  line = GETLINEINSTRUCTIONS(channel);
  s.instruction_lines[5] = trim_right(line);
  std::string lower = line;
  MAKELOWER(lower);
  if (trim_right(lower) == "!calculate") {
    s.CALCINBR = true;
    s.INBRFILE.assign(kFileNameLength, ' ');
    echo({" inbreeding coefficients will be calculated"});
  } else {
    read_free_form(line, {s.INBRFILE, s.IFIELDIDINBR, s.IFIELDINBR}, place);
    s.CALCINBR = false;
    echo({" file with inbreeding coefficients: ", s.INBRFILE});
    echo({" field number with individual ID in file with inbreeding coefficients: ",
          s.IFIELDIDINBR});
    echo({" field number with inbreeding coefficient: ", s.IFIELDINBR});
  }

  // Line 6: how unknown parents are coded.
  line = GETLINEINSTRUCTIONS(channel);
  s.instruction_lines[6] = trim_right(line);
  echo({trim_right(line)});
  std::string KEYWORD(8, ' ');
  read_free_form(line, {KEYWORD}, place);
  MAKELOWER(KEYWORD);
  if (trim_right(KEYWORD) == "single") {
    read_free_form(line, {KEYWORD, s.UNKNOWNCODE}, place);
    s.UNKNOWNMODE = 1;
    echo({" all unknown parents are from a single large base population and are coded with ",
          trim_right(s.UNKNOWNCODE)});
  } else if (trim_right(KEYWORD) == "multiple") {
    std::string SIDE(8, ' ');
    read_free_form(line, {KEYWORD, s.MARKER, SIDE, s.MARKERPOS}, place);
    MAKELOWER(SIDE);
    s.side_word = trim_right(SIDE);
    s.LEFTSIDE = s.side_word == "left";
    if (!s.LEFTSIDE) SIDE = "right   ";
    s.UNKNOWNMODE = 2;
    echo({" unknown parents are from multiple base populations"});
    static const Format marker_line("(3A,I0,2A)");
    marker_line.write(OutputChannel::console(),
                      {"  ==> marker: ", s.MARKER, "; position: character ", s.MARKERPOS,
                       " from the ", trim_right(SIDE)});
  }

  // Line 7: the two result files.
  line = GETLINEINSTRUCTIONS(channel);
  s.instruction_lines[7] = trim_right(line);
  read_free_form(line, {s.MKFILE, s.MKPOPFILE}, place);
  echo({" file with mean kinship per individual: ", s.MKFILE});
  echo({" file with mean kinship per individual in breeding population: ", s.MKPOPFILE});

  // Line 8: number of quantiles.
  line = GETLINEINSTRUCTIONS(channel);
  s.instruction_lines[8] = trim_right(line);
  read_free_form(line, {s.NQUANT}, place);
  echo({" number of quantiles for presenting mean kinship: ", s.NQUANT});

  // Line 9: the log.
  line = GETLINEINSTRUCTIONS(channel);
  s.instruction_lines[9] = trim_right(line);
  read_whole_line(line, s.LOGFILE);
  echo({" file with log: ", s.LOGFILE});

  channel.close();
}

}  // namespace torvalen
