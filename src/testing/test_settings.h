// Settings as the instruction reader leaves them, for tests that call the
// pedigree passes directly instead of reading an instruction file.
#pragma once

#include <string>

#include "state/state.h"
#include "testing/fixed_width.h"

namespace torvalen::testing {

// Settings of a pedigree with fields 1, 2, 3 and unknown parents coded "0";
// the readers are given the file's name beside them.
inline Settings pedigree_settings() {
  Settings settings;
  settings.INSTRFILE = padded("instructions.txt", 100);
  settings.IFIELDANIM = 1;
  settings.IFIELDSIRE = 2;
  settings.IFIELDDAM = 3;
  settings.UNKNOWNMODE = 1;
  settings.UNKNOWNCODE = id25("0");
  return settings;
}

}  // namespace torvalen::testing
