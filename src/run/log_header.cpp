#include "run/log_header.h"

#include "records/formatted_line.h"
#include "records/free_form_line.h"

namespace torvalen {

void WRITEHEADERLOGFILE(const Settings& s, OutputChannel& log) {
  auto line = [&log](std::initializer_list<LineItem> items) { write_free_form(log, items); };

  line({" T O R V A L E N   Version 1.0 "});
  line({});
  line({" pedigree file: ", s.PEDFILE});
  line({" field of individual in pedigree record: ", s.IFIELDANIM});
  line({" field of sire in pedigree record: ", s.IFIELDSIRE});
  line({" field of dam in pedigree record: ", s.IFIELDDAM});
  line({" file with individuals in MK calculation: ", s.INCLFILE});
  line({" file with individuals for which MK is calculated: ", s.COMPFILE});
  if (s.CALCINBR) {
    line({" inbreeding coefficients will be calculated"});
  } else {
    line({" file with inbreeding coefficients: ", s.INBRFILE});
    line({" field number with individual ID in file with inbreeding coefficients: ",
          s.IFIELDIDINBR});
    line({" field number with inbreeding coefficient: ", s.IFIELDINBR});
  }
  if (s.UNKNOWNMODE == 1) {
    line({" all unknown parents are from a single large base population and are coded with ",
          trim_right(s.UNKNOWNCODE)});
  } else {
    // Mode 0 takes this branch too, with the line-6 settings still initial.
    line({" unknown parents are from multiple base populations"});
    static const Format marker_line("(3A,I0,2A)");
    marker_line.write(log, {"  ==> marker: ", s.MARKER, "; position: character ", s.MARKERPOS,
                            " from the ", s.LEFTSIDE ? "left" : "right"});
  }
  line({" file with mean kinship per individual: ", s.MKFILE});
  line({" file with mean kinship per individual in breeding population: ", s.MKPOPFILE});
  line({" number of quantiles for presenting mean kinship: ", s.NQUANT});
}

}  // namespace torvalen
