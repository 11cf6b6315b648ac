// Fixtures for the tests of pedigree preparation: small files in a private
// temporary folder, settings that point at them, and a log to read back.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "records/channel.h"
#include "records/temp_files_for_tests.h"
#include "state/state.h"

namespace torvalen::testing_support {

// A temporary folder removed with everything in it when the test ends.
class TempFolder {
 public:
  // Writes `content` byte for byte to `name` in the folder; returns its path.
  std::string write(std::string_view name, std::string_view content) const {
    const std::string file = path(name);
    testing_files::write_file(file, std::string(content));
    return file;
  }
  std::string path(std::string_view name) const { return dir_.file(std::string(name)); }

 private:
  testing_files::TempDir dir_;
};

using testing_files::read_file;

// A setting of `length` characters, blank-padded as the instruction reader
// leaves it.
inline std::string padded(std::string_view text, size_t length) {
  std::string result(text);
  result.resize(length, ' ');
  return result;
}
inline std::string id25(std::string_view id) { return padded(id, 25); }

// Settings of a pedigree with fields 1, 2, 3 and unknown parents coded "0".
inline Settings pedigree_settings(const std::string& pedigree_file) {
  Settings settings;
  settings.INSTRFILE = padded("instructions.txt", 100);
  settings.PEDFILE = padded(pedigree_file, 100);
  settings.IFIELDANIM = 1;
  settings.IFIELDSIRE = 2;
  settings.IFIELDDAM = 3;
  settings.UNKNOWNMODE = 1;
  settings.UNKNOWNCODE = id25("0");
  return settings;
}

// A pedigree whose ID table holds `ids` under old numbers 1, 2, ... and
// whose old numbers map to `old2new` (entry 0 unused).
inline Pedigree pedigree_of(std::initializer_list<std::string_view> ids,
                            std::vector<int32_t> old2new) {
  Pedigree pedigree;
  pedigree.IDTABLE = TABLECHAR_T(25);
  for (std::string_view id : ids) pedigree.IDTABLE.ADD(id25(id));
  pedigree.N = static_cast<int32_t>(ids.size());
  pedigree.NREC = pedigree.N;
  pedigree.OLD2NEW = std::move(old2new);
  return pedigree;
}

// A pedigree given as IPED rows 1..N by new number.
inline Pedigree pedigree_in_new_numbering(std::initializer_list<Parents> rows) {
  Pedigree pedigree;
  pedigree.N = static_cast<int32_t>(rows.size());
  pedigree.IPED.push_back(Parents{0, 0});
  pedigree.IPED.insert(pedigree.IPED.end(), rows.begin(), rows.end());
  return pedigree;
}

// One free-form count line: the opening blank, the label, the number in 12
// columns, CR LF.
inline std::string count_line(std::string_view label, int32_t number) {
  std::string digits = std::to_string(number);
  return " " + std::string(label) + std::string(12 - digits.size(), ' ') + digits + "\r\n";
}

}  // namespace torvalen::testing_support
