/*
 * Keeps the run's files in one constant table, ordered by instruction line with the instruction
 * file first, and answers three kinds of lookup on it: the whole table as a span, one entry found
 * by the RunFileNames member that keeps its name, and the wording a message uses for an entry. A
 * compile-time check makes sure that each entry names a file.
 */
#include "run/run_files.h"

#include <algorithm>
#include <cstdlib>

#include "records/channel.h"

namespace torvalen {

namespace {

constexpr RunFile kRunFiles[] = {
    {&RunFileNames::instructions, &Settings::INSTRFILE, 0, unit::kInstructions, FileRole::kReadOnce,
     "the instruction file"},
    {&RunFileNames::pedigree, &Settings::PEDFILE, 1, unit::kInput, FileRole::kReadAgain,
     "the pedigree file"},
    {&RunFileNames::reference_list, &Settings::INCLFILE, 3, unit::kInput, FileRole::kReadAgain,
     "the file with individuals in MK calculation"},
    {&RunFileNames::report_list, &Settings::COMPFILE, 4, unit::kInput, FileRole::kReadAgain,
     "the file with individuals for which MK is calculated"},
    {&RunFileNames::inbreeding_input, &Settings::INBRFILE, 5, unit::kInput, FileRole::kReadOnce,
     "the file with inbreeding coefficients"},
    {&RunFileNames::inbreeding_output, kInbreedingFileName, 5, unit::kResult, FileRole::kWritten,
     "TVN_InbrCoef.txt, the file of the calculated inbreeding coefficients"},
    {&RunFileNames::individual_results, &Settings::MKFILE, 7, unit::kResult, FileRole::kWritten,
     "the file with mean kinship per individual"},
    {&RunFileNames::population_results, &Settings::MKPOPFILE, 7, unit::kResult, FileRole::kWritten,
     "the file with mean kinship per individual in breeding population"},
    {&RunFileNames::log, &Settings::LOGFILE, 9, unit::kLog, FileRole::kWritten, "the log file"},
};
static_assert(std::ranges::all_of(kRunFiles,
                                  [](const RunFile& file) { return file.source.names_a_file(); }),
              "every file of the run has a name, from a setting or its own");

}  // namespace

std::span<const RunFile> run_files() { return kRunFiles; }

// Scans the table, comparing member pointers; if the scan finds no entry it aborts rather than
// return a reference to nothing.
const RunFile& run_file(std::string RunFileNames::*name) {
  for (const RunFile& file : kRunFiles) {
    if (file.name == name) return file;
  }
  std::abort();  // every member of RunFileNames has its entry
}

std::string describe(const RunFile& file) {
  std::string text(file.what);
  if (file.line > 0) text += " (instruction line " + std::to_string(file.line) + ")";
  return text;
}

}  // namespace torvalen
