/*
 * Tests for the instruction checks. Each check_instructions case starts from a sound Settings,
 * changes it, and then either runs the check directly or expects the process to exit with a given
 * status and a standard-error text matching a regular expression. The file-identity, input and
 * output tests build real files, hard and symbolic links, folders and a FIFO in a scratch folder,
 * so that stat, lstat and faccessat see true cases. Every stop ends the process, so each expected
 * stop runs inside EXPECT_EXIT.
 */
#include "run/instruction_checks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "testing/fixed_width.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

using ::testing::ExitedWithCode;
using testing::padded;
using testing::ScratchFolder;

// --- the checks after the log header -----------------------------------

// A sound set of settings as the instruction reader leaves them.
Settings sound_settings() {
  // Names are padded to 100 characters, as the instruction reader leaves them; check_instructions
  // and check_files_written trim the trailing blanks. UNKNOWNMODE 1 skips every marker check.
  Settings s;
  s.INSTRFILE = padded("in.txt", 100);
  s.PEDFILE = padded("ped.txt", 100);
  s.INCLFILE = padded("incl.txt", 100);
  s.COMPFILE = padded("comp.txt", 100);
  s.IFIELDANIM = 1;
  s.IFIELDSIRE = 2;
  s.IFIELDDAM = 3;
  s.CALCINBR = true;
  // A blank line-5 name passes here because, with CALCINBR true, check_instructions never checks
  // inbreeding_input and check_files_written skips it.
  s.INBRFILE = padded("", 100);
  s.UNKNOWNMODE = 1;
  s.MKFILE = padded("mk.txt", 100);
  s.MKPOPFILE = padded("pop.txt", 100);
  s.NQUANT = 4;
  s.LOGFILE = padded("run.log", 100);
  return s;
}

// Reading the coefficients from a file (the settings as line 5 gave them).
void read_inbreeding(Settings& s, int32_t id_field, int32_t f_field) {
  s.CALCINBR = false;
  s.INBRFILE = padded("inbr.txt", 100);
  s.IFIELDIDINBR = id_field;
  s.IFIELDINBR = f_field;
}

void markers(Settings& s, int32_t position, const std::string& side) {
  s.UNKNOWNMODE = 2;
  s.MARKER = "X";
  s.MARKERPOS = position;
  s.side_word = side;
  // An empty side gives false here, and check_instructions accepts it as well as "left" and
  // "right".
  s.LEFTSIDE = side == "left";
}

struct CheckCase {
  const char* name;
  std::function<void(Settings&)> change;
  // Any other value is the exit status that fatal_stop must give.
  int status;           // 0: the checks pass
  const char* message;  // a regular expression for standard error
};

// Makes gtest print a failing case by its name alone, since std::function members cannot be
// printed.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class InstructionChecks : public ::testing::TestWithParam<CheckCase> {};

// A passing case runs in the test process itself, so an unexpected stop ends the whole test binary
// rather than failing one case.
TEST_P(InstructionChecks, PassOrStopNamingTheLine) {
  const CheckCase& c = GetParam();
  Settings s = sound_settings();
  c.change(s);
  if (c.status == 0) {
    check_instructions(s);
  } else {
    EXPECT_EXIT(check_instructions(s), ExitedWithCode(c.status), c.message);
  }
}

// The last argument names each instance after CheckCase::name, so every name must be a unique
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Checks, InstructionChecks,
    ::testing::Values(
        CheckCase{"Sound", [](Settings&) {}, 0, ""},
        // Field numbers are not read with "!calculate", so none is needed.
        CheckCase{"CalculateLeavesFieldNumbersAlone", [](Settings& s) { s.IFIELDINBR = -1; }, 0,
                  ""},
        CheckCase{"FieldNumbersOfLineFive", [](Settings& s) { read_inbreeding(s, 1, 2); }, 0, ""},
        CheckCase{"ZeroQuantiles", [](Settings& s) { s.NQUANT = 0; }, 0, ""},
        CheckCase{"MarkerCountedFromTheLeft", [](Settings& s) { markers(s, 1, "left"); }, 0, ""},
        CheckCase{"MarkerCountedFromTheRight", [](Settings& s) { markers(s, 25, "right"); }, 0, ""},
        CheckCase{"NullSideMeansRight", [](Settings& s) { markers(s, 2, ""); }, 0, ""},

        // ---- names: blank, or left unset by a slash or a short line
        CheckCase{"BlankPedigreeName", [](Settings& s) { s.PEDFILE = padded("", 100); }, 3,
                  "instruction line 1"},
        CheckCase{"BlankReportList", [](Settings& s) { s.COMPFILE = padded("", 100); }, 3,
                  "instruction line 4"},
        CheckCase{"UnsetPopulationFile", [](Settings& s) { s.MKPOPFILE = std::string(100, '\0'); },
                  3, "instruction line 7"},
        CheckCase{"UnsetInbreedingFile",
                  [](Settings& s) {
                    read_inbreeding(s, 1, 2);
                    // check_slash(5) finds no cut value and passes, so the blank name is the fault
                    // that stops, with 3.
                    s.INBRFILE = padded("", 100);
                  },
                  3, "instruction line 5"},

        // ---- unquoted slashes
        CheckCase{"SlashInAResultName", [](Settings& s) { s.slash_cut_line7 = "res2/pop.txt"; }, 4,
                  "instruction line 7: the slash in res2/pop.txt .*must be quoted, e.g. "
                  "'res2/pop.txt'"},
        CheckCase{"SlashLeavingFieldNumbersUnset",
                  [](Settings& s) {
                    // Field numbers 0 would stop with 4 as well, but check_slash(5) runs first, so
                    // the slash message is the one matched.
                    read_inbreeding(s, 0, 0);
                    s.slash_cut_line5 = "data/inbr.txt";
                  },
                  4, "instruction line 5: the slash in data/inbr.txt"},

        // ---- values the run cannot use
        CheckCase{"IdFieldBelowOne", [](Settings& s) { read_inbreeding(s, 0, 2); }, 4,
                  "instruction line 5: the field numbers 0 and 2 .*at least 1"},
        CheckCase{"CoefficientFieldBelowOne", [](Settings& s) { read_inbreeding(s, 1, -3); }, 4,
                  "instruction line 5: the field numbers 1 and -3"},
        CheckCase{"NeitherSingleNorMultiple", [](Settings& s) { s.UNKNOWNMODE = 0; }, 4,
                  "instruction line 6 names neither"},
        CheckCase{"MisspeltSide", [](Settings& s) { markers(s, 2, "lefft"); }, 4,
                  "instruction line 6: the side \"lefft\" is neither \"left\" nor \"right\""},
        CheckCase{"MarkerPositionZero", [](Settings& s) { markers(s, 0, "left"); }, 4,
                  "instruction line 6: the marker position 0"},
        CheckCase{"MarkerPositionBeyondTheId", [](Settings& s) { markers(s, 26, "right"); }, 4,
                  "instruction line 6: the marker position 26"},
        CheckCase{"MarkerPositionNegative", [](Settings& s) { markers(s, -1, ""); }, 4,
                  "instruction line 6: the marker position -1"},
        CheckCase{"NegativeQuantiles", [](Settings& s) { s.NQUANT = -3; }, 4,
                  "instruction line 8: the number of quantiles -3 is below 0"},

        CheckCase{"FieldNamedTwiceOnLineTwo", [](Settings& s) { s.IFIELDDAM = 1; }, 4,
                  "instruction line 2: the field numbers 1, 2 and 1 .*must differ"},

        // ---- the first fault in line order is the one named
        CheckCase{"FirstFaultFirst",
                  [](Settings& s) {
                    s.NQUANT = -1;
                    s.UNKNOWNMODE = 0;
                    s.INCLFILE = padded("", 100);
                  },
                  3, "instruction line 3"},
        CheckCase{"LineTwoBeforeTheLinesAfterIt",
                  [](Settings& s) {
                    s.INCLFILE = padded("", 100);
                    read_inbreeding(s, 0, 2);
                    s.IFIELDSIRE = 3;
                  },
                  4, "instruction line 2"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- no file named twice ----------------------------------------------

// Settings whose files all lie in `folder`, the log and results included.
Settings in_folder(const ScratchFolder& folder) {
  // INBRFILE stays blank and CALCINBR true, so the written TVN_InbrCoef.txt takes part in the
  // identity checks alongside these files.
  Settings s = sound_settings();
  s.INSTRFILE = padded(folder.path("in.txt"), 100);
  s.PEDFILE = padded(folder.path("ped.txt"), 100);
  s.INCLFILE = padded(folder.path("incl.txt"), 100);
  s.COMPFILE = padded(folder.path("comp.txt"), 100);
  s.MKFILE = padded(folder.path("mk.txt"), 100);
  s.MKPOPFILE = padded(folder.path("pop.txt"), 100);
  s.LOGFILE = padded(folder.path("run.log"), 100);
  return s;
}

TEST(CheckFilesWritten, ReturnsTheNamesWithoutTrailingBlanks) {
  ScratchFolder folder;
  Settings s = in_folder(folder);
  // None of these files exists, so each is identified by its absolute path, and all of them
  // differ.
  read_inbreeding(s, 1, 2);
  const RunFileNames names = check_files_written(s);
  EXPECT_EQ(names.instructions, folder.path("in.txt"));
  EXPECT_EQ(names.pedigree, folder.path("ped.txt"));
  EXPECT_EQ(names.reference_list, folder.path("incl.txt"));
  EXPECT_EQ(names.report_list, folder.path("comp.txt"));
  // A relative name comes back as given: only the identity is made absolute, not the returned
  // name.
  EXPECT_EQ(names.inbreeding_input, "inbr.txt");
  EXPECT_EQ(names.individual_results, folder.path("mk.txt"));
  EXPECT_EQ(names.population_results, folder.path("pop.txt"));
  EXPECT_EQ(names.log, folder.path("run.log"));
  // Nothing is created by the checks.
  EXPECT_FALSE(std::filesystem::exists(folder.path("run.log")));
}

TEST(CheckFilesWritten, InputsNamedTwiceAndSharedDevicesPass) {
  ScratchFolder folder;
  Settings s = in_folder(folder);
  folder.write("ped.txt", "A 0 0\n");
  // Pairs where neither file is written are skipped, so one input named three times passes.
  s.INCLFILE = s.PEDFILE;  // read twice: nothing is destroyed
  s.COMPFILE = s.PEDFILE;
  // /dev/null is a character device, which same_file never matches, so three outputs may share it.
  s.MKFILE = padded("/dev/null", 100);
  s.MKPOPFILE = padded("/dev/null", 100);
  s.LOGFILE = padded("/dev/null", 100);
  check_files_written(s);
}

TEST(CheckFilesWrittenDeathTest, SameFileUnderAnySpellingStops) {
  ScratchFolder folder;
  folder.write("ped.txt", "A 0 0\n");
  std::filesystem::create_directory(folder.path("sub"));
  // The hard link shares ped.txt's device and inode, and stat follows the soft link to it, so both
  // count as the same file.
  std::filesystem::create_hard_link(folder.path("ped.txt"), folder.path("hard.txt"));
  std::filesystem::create_symlink(folder.path("ped.txt"), folder.path("soft.txt"));
  // Through this folder link, weakly_canonical resolves linked/new.txt to sub/new.txt even though
  // neither file exists.
  std::filesystem::create_directory_symlink(folder.path("sub"), folder.path("linked"));
  struct Case {
    const char* name;
    std::function<void(Settings&)> change;
    const char* message;
  };
  // The log is the written file in ExistingFile, so it is the one kept for the place: channel 31
  // and the log's own spelling.
  const Case cases[] = {
      {"ExistingFile", [&](Settings& s) { s.LOGFILE = s.PEDFILE; },
       "the log file \\(instruction line 9\\) is also the pedigree file \\(instruction line 1\\); "
       "nothing has been written, channel 31, file .*/ped.txt"},
      {"HardLink", [&](Settings& s) { s.MKFILE = padded(folder.path("hard.txt"), 100); },
       "mean kinship per individual \\(instruction line 7\\) is also the pedigree file"},
      {"SymbolicLink", [&](Settings& s) { s.MKPOPFILE = padded(folder.path("soft.txt"), 100); },
       "in breeding population \\(instruction line 7\\) is also the pedigree file"},
      // Not there yet: the same path, however it is spelt.
      {"NewFileOtherSpelling",
       [&](Settings& s) { s.LOGFILE = padded(folder.path("sub/../mk.txt"), 100); },
       "the log file \\(instruction line 9\\) is also the file with mean kinship per individual"},
      {"NewFileThroughLinkedFolder",
       [&](Settings& s) {
         s.MKFILE = padded(folder.path("sub/new.txt"), 100);
         s.MKPOPFILE = padded(folder.path("linked/new.txt"), 100);
       },
       "in breeding population \\(instruction line 7\\) is also the file with mean kinship per "
       "individual \\(instruction line 7\\)"},
      {"LogIsTheInstructionFile", [&](Settings& s) { s.LOGFILE = s.INSTRFILE; },
       "the log file \\(instruction line 9\\) is also the instruction file;"},
  };
  // Each case starts again from in_folder's settings, while the files and links made above are
  // shared by all cases.
  for (const Case& c : cases) {
    Settings s = in_folder(folder);
    c.change(s);
    // 10 is the status of fatal::kFileNamedTwice.
    EXPECT_EXIT(check_files_written(s), ExitedWithCode(10), c.message) << c.name;
  }
}

TEST(CheckFilesWrittenDeathTest, InbreedingOutputCountsOnlyWhenCalculated) {
  ScratchFolder folder;
  Settings s = in_folder(folder);
  // Relative: the output is written in the working directory.
  s.PEDFILE = padded("TVN_InbrCoef.txt", 100);
  // The relative pedigree name and the inbreeding output both resolve against the working
  // directory, so their absolute paths compare equal.
  EXPECT_EXIT(check_files_written(s), ExitedWithCode(10),
              "TVN_InbrCoef.txt, the file of the calculated inbreeding coefficients "
              "\\(instruction line 5\\) is also the pedigree file");
  // Once the coefficients are read, inbreeding_output is skipped, and the input of the same name
  // is only read next to the pedigree, so both pass.
  read_inbreeding(s, 1, 2);
  s.INBRFILE = padded("TVN_InbrCoef.txt", 100);
  check_files_written(s);  // read, not written: last run's coefficients
}

TEST(CheckFilesWritten, NamesCutByASlashTakeNoPart) {
  // "run.log/x" gives the name run.log, which is not the name meant; the
  // slash stops the run after the header instead.
  ScratchFolder folder;
  Settings s = in_folder(folder);
  s.MKPOPFILE = s.LOGFILE;
  s.slash_cut_line7 = "run.log/x";
  check_files_written(s);
  EXPECT_EXIT(check_instructions(s), ExitedWithCode(4), "the slash in run.log/x");
}

// --- the inputs, opened before the computing ----------------------------

// Each input is opened as its reader will open it: the first fault in line
// order stops the run, naming the line; a FIFO read once is left alone.
TEST(CheckInputFilesDeathTest, FaultsStopInLineOrderAndSoundInputsPass) {
  ScratchFolder folder;
  RunFileNames names;
  names.pedigree = folder.write("ped.txt", "A 0 0\n");
  // A character device passes the input check because lseek to 0 succeeds on it.
  names.reference_list = "/dev/null";  // a device that can seek
  names.report_list = folder.write("comp.txt", "A\n");
  ASSERT_EQ(mkfifo(folder.path("fifo").c_str(), 0600), 0);
  // A FIFO whose role is not kReadAgain is returned from before any open, so this baseline neither
  // blocks nor stops.
  names.inbreeding_input = folder.path("fifo");  // opening it would wait for a writer
  // The baseline must pass before each case below spoils one name in a copy of it.
  check_input_files(names);

  struct Case {
    const char* name;
    std::function<void(RunFileNames&)> change;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"MissingReportList", [&](RunFileNames& n) { n.report_list = folder.path("no.txt"); }, 29,
       "instruction line 4: cannot read the file with individuals for which MK is calculated: it "
       "does not exist, channel 11, file .*/no.txt"},
      {"FolderMissing", [&](RunFileNames& n) { n.pedigree = folder.path("no/ped.txt"); }, 29,
       "instruction line 1: cannot read the pedigree file: its folder does not exist"},
      {"Directory", [&](RunFileNames& n) { n.reference_list = folder.path(""); }, 30,
       "instruction line 3: cannot read the file with individuals in MK calculation: it is a "
       "directory"},
      {"PathThroughAFile", [&](RunFileNames& n) { n.pedigree = folder.path("ped.txt/x"); }, 30,
       "instruction line 1: .*a part of its folder is not a directory"},
      {"FifoReadAgain", [&](RunFileNames& n) { n.report_list = folder.path("fifo"); }, 7,
       "instruction line 4: the file with individuals for which MK is calculated is read more "
       "than once, so it must be a regular file, not a pipe, FIFO, socket or terminal, channel "
       "11, file .*/fifo"},
      {"NotPlainText",
       [&](RunFileNames& n) {
         // The open succeeds; it is the InputChannel probe that stops with 11 and adds the text
         // after the colon.
         n.inbreeding_input = folder.write("inbr.txt",
                                           "\xFF\xFE"
                                           "A");
       },
       11,
       "instruction line 5: cannot read the file with inbreeding coefficients: file is not plain "
       "text: it starts with a UTF-16 byte order mark; save it as UTF-8 or ASCII text, channel "
       "11, file .*/inbr.txt"},
      {"FirstInLineOrder",
       [&](RunFileNames& n) {
         n.inbreeding_input = folder.path("no.txt");
         // The reference list comes before the inbreeding input in run_files order, so its
         // directory fault (30) is named first.
         n.reference_list = folder.path("");
       },
       30, "instruction line 3"},
  };
  for (const Case& c : cases) {
    // A copy, so that each case spoils only its own names and never the baseline.
    RunFileNames changed = names;
    c.change(changed);
    EXPECT_EXIT(check_input_files(changed), ExitedWithCode(c.status), c.message) << c.name;
  }
}

// A result file that is a symbolic link is judged by the file it leads to.
TEST(CheckOutputFilesDeathTest, LinksAreJudgedByTheirTarget) {
  ScratchFolder folder;
  RunFileNames names;
  names.individual_results = folder.path("mk.txt");
  names.population_results = folder.path("pop.txt");
  // The link dangles. stat fails with ENOENT, link_target follows it to folder/new/pop.txt, and
  // faccessat on the missing new folder gives path_fault's message plus the link note.
  std::filesystem::create_symlink("new/pop.txt", folder.path("pop.txt"));
  EXPECT_EXIT(check_output_files(names), ExitedWithCode(29),
              "instruction line 7: cannot write the file with mean kinship per individual in "
              "breeding population: its folder does not exist \\(it is a symbolic link to "
              ".*/new/pop.txt\\), channel 991, file .*/pop.txt");
  // With the target's folder present and writable, faccessat passes, and nothing is created by the
  // check.
  std::filesystem::create_directory(folder.path("new"));
  check_output_files(names);  // the opening creates new/pop.txt
}

TEST(CheckFilesWrittenDeathTest, UnsetLogNameStopsFirst) {
  Settings s = sound_settings();
  s.LOGFILE = std::string(100, '\0');
  EXPECT_EXIT(check_files_written(s), ExitedWithCode(3), "instruction line 9");
}

}  // namespace
}  // namespace torvalen
