// The small sound job the end-to-end tables start from, and the laying out
// of a job's files in a scratch folder with a row's changes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "testing/scratch_folder.h"

namespace torvalen::testing {

// Founders A and B and their full sibs C and D; C and D form the reference
// population, A and C are reported on; the coefficients are calculated.
const char* const kInstructions =
    "ped.txt\n1 2 3\nincl.txt\ncomp.txt\n!calculate\nsingle 0\nmk.txt pop.txt\n4\nrun.log\n";
const char* const kPedigree = "A 0 0\nB 0 0\nC A B\nD A B\n";
const char* const kReferenceList = "C\nD\n";
const char* const kReportList = "A\nC\n";
// A file of coefficients (fields 1 and 2) for every individual of kPedigree.
const char* const kCoefficients = "A 0\nB 0\nC 0\nD 0\n";

// kInstructions with instruction line `line` (1..9) replaced by `text`.
std::string instructions_with(int line, const std::string& text);
// kInstructions with each of `changes`, a line and its text, made.
std::string instructions_with(const std::vector<std::pair<int, std::string>>& changes);

// One file of a job by its name in the folder.
struct File {
  std::string name;
  std::string content;
};

// Contents that stand for something other than a file of that content:
// no file at all, an empty directory, a FIFO, a symbolic link to the name
// after kLinkTo ("<link>nowhere/x.txt").
const char* const kRemove = "<remove>";
const char* const kDirectory = "<directory>";
const char* const kFifo = "<fifo>";
const char* const kLinkTo = "<link>";

// The base job's files: instructions, pedigree and the two lists.
std::vector<File> base_job_files();

// Writes `base` into `dir`, each file of `changes` in place of the one of
// the same name or beside them.
void lay_out(const ScratchFolder& dir, const std::vector<File>& changes,
             const std::vector<File>& base = base_job_files());

// A pedigree loop of `length` individuals, L1's sire L2, ..., L<length>'s
// L1, followed by the founders A and B.
std::string loop_pedigree(int length);
// The loop as the stop names it: the walk starts at L1 and follows sires;
// a loop of more than 20 shows its first 20 and the count of the others.
std::string loop_message(int length);

}  // namespace torvalen::testing
