// The files of one run in one table: which instruction line names each, the
// channel it is opened on, whether the run reads it once, reads it again or
// writes it, and the words every message uses for it. Each check that names
// a file takes all of this from here, so that the messages of one file
// agree.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "state/state.h"

namespace torvalen {

// The names of the files a run opens, as the checks saw them (trailing
// blanks cut): what the log, the readers and the result writers open.
struct RunFileNames {
  std::string instructions;        // the command-line argument
  std::string pedigree;            // line 1
  std::string reference_list;      // line 3
  std::string report_list;         // line 4
  std::string inbreeding_input;    // line 5; empty when the coefficients are computed
  std::string inbreeding_output;   // TVN_InbrCoef.txt when they are computed; else empty
  std::string individual_results;  // line 7, first name
  std::string population_results;  // line 7, second name
  std::string log;                 // line 9
};

// What the run does with a file.
enum class FileRole {
  kReadOnce,   // the instruction file, the inbreeding-coefficient file
  kReadAgain,  // the pedigree and the two lists: their passes rewind them
  kWritten,    // the log and the result files
};

// Where the name of a file comes from: the setting of the instruction line
// naming it, or a name the run gives it itself (TVN_InbrCoef.txt). Either
// is always there, so a name can be asked of every file.
class NameSource {
 public:
  constexpr NameSource(std::string Settings::*setting) : setting_(setting) {}
  constexpr NameSource(std::string_view fixed) : fixed_(fixed) {}
  NameSource(std::nullptr_t) = delete;  // a file without a name has no place here
  // Whether it names a file: a setting, or a fixed name that is not empty.
  constexpr bool names_a_file() const { return setting_ != nullptr || !fixed_.empty(); }
  // The name as `settings` give it, trailing blanks included.
  std::string_view in(const Settings& settings) const {
    return setting_ != nullptr ? std::string_view(settings.*setting_) : fixed_;
  }

 private:
  std::string Settings::*setting_ = nullptr;
  std::string_view fixed_;
};

// One file of the run.
struct RunFile {
  std::string RunFileNames::*name;  // where its checked name is kept
  NameSource source;                // where the name comes from
  int line;                         // the instruction line naming it, 0 for the command line
  int channel;                      // the channel it is opened on
  FileRole role;
  std::string_view what;  // how messages call it
};

// Every file of a run, in the order of the instruction lines (the
// instruction file first): the order the checks look at them in.
std::span<const RunFile> run_files();

// The entry whose name is kept in `name` (&RunFileNames::pedigree, ...).
const RunFile& run_file(std::string RunFileNames::*name);

// How a message calls `file`: its words, and the instruction line naming
// it in parentheses.
std::string describe(const RunFile& file);

}  // namespace torvalen
