#include "run/instruction_checks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "records/channel.h"
#include "records/fatal_stop.h"

namespace torvalen {

namespace {

// A name a file can be opened under: not blank, and set by its line (an
// unset name still holds the NUL characters it started with).
bool usable(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos;
}

// `name` without its trailing blanks. A blank name, or one still holding
// the NUL characters it started with, stops the run naming instruction
// `line` and the channel the file was to be opened on.
std::string_view instruction_file_name(const std::string& name, int line, int channel) {
  const std::string_view trimmed = trim_right(name);
  if (!usable(trimmed)) {
    // A free-form read stops at a slash, so an unquoted path on a free-form
    // line can leave the name unset; say how to mend it.
    fatal_stop(fatal::kFileNameUnset,
               "the file name on instruction line " + std::to_string(line) +
                   " is blank or was not read (quote a name that holds a slash)",
               FatalPlace{channel, {}});
  }
  return trimmed;
}

FatalPlace instruction_place(const Settings& settings) {
  return FatalPlace{unit::kInstructions, trim_right(settings.INSTRFILE)};
}

// Stops with 4 when the read of line `line` met an unquoted slash that cut
// a value.
void check_slash(const Settings& settings, int line) {
  const std::string& text = settings.slash_cut_values[static_cast<size_t>(line)];
  if (text.empty()) return;
  fatal_stop(fatal::kBadInstruction,
             "instruction line " + std::to_string(line) + ": the slash in " + text +
                 " ends the values of the line; names holding a slash must be quoted, e.g. '" +
                 text + "'",
             instruction_place(settings));
}

// Which file a path names: an existing file by device and inode, so that
// links and other spellings count alike; a file not there yet by its
// absolute path with links of its directories resolved.
struct FileIdentity {
  bool exists = false;
  bool shareable = false;  // a character device: several outputs may go there
  dev_t device = 0;
  ino_t inode = 0;
  std::filesystem::path path;
};

FileIdentity identify(std::string_view name) {
  FileIdentity identity;
  const std::string path(name);
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    identity.exists = true;
    identity.shareable = S_ISCHR(info.st_mode);
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return identity;
  }
  std::error_code error;
  identity.path = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
  if (error) identity.path = std::filesystem::absolute(path, error).lexically_normal();
  return identity;
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists != b.exists) return false;
  if (a.exists) return !a.shareable && a.device == b.device && a.inode == b.inode;
  return a.path == b.path;
}

// One file the run names, and how a message calls it.
struct NamedFile {
  std::string_view name;
  std::string_view what;
  int line;     // instruction line, 0 for the command line
  int channel;  // the channel it is written on; 0 when the run only reads it
  FileIdentity identity;
};

std::string describe(const NamedFile& file) {
  std::string text(file.what);
  if (file.line > 0) text += " (instruction line " + std::to_string(file.line) + ")";
  return text;
}

// Whether the file at `path` can be read again from its start. A character
// device may (/dev/null can, a terminal cannot): it is opened without
// waiting and asked to seek.
bool can_rewind(const std::string& path, const struct stat& info) {
  if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode) || S_ISDIR(info.st_mode)) return true;
  if (!S_ISCHR(info.st_mode)) return false;  // a FIFO, a socket
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return true;  // the opening will say what is wrong
  const bool seekable = ::lseek(fd, 0, SEEK_SET) == 0;
  ::close(fd);
  return seekable;
}

void check_rewindable(const std::string& name, int line, std::string_view what) {
  if (!usable(name)) return;
  struct stat info;
  if (::stat(name.c_str(), &info) != 0 || can_rewind(name, info)) return;
  fatal_stop(fatal::kNotRewindable,
             "instruction line " + std::to_string(line) + ": the " + std::string(what) +
                 " is read more than once, so it must be a regular file, not a pipe, FIFO, "
                 "socket or terminal",
             FatalPlace{unit::kInput, name});
}

// Why the opening of `path` for writing would fail, and the stop number it
// would give; number 0 when it would not. Looks with the effective rights,
// as the opening does.
struct WriteFault {
  int number = 0;
  std::string reason;
};

WriteFault write_fault(const std::string& path) {
  auto fault = [](int error, const char* reason) {
    return WriteFault{open_failure_number(error),
                      reason != nullptr ? reason : std::strerror(error)};
  };
  if (!path.empty() && path.back() == '/') return fault(EISDIR, "it names a folder");
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return fault(EISDIR, "it is a directory");
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return {};
    const int error = errno;
    return fault(error, error == EACCES ? "the file does not allow writing" : nullptr);
  }
  int error = errno;
  if (error == ENOENT) {
    // Not there yet: it is created in its folder.
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return {};
    error = errno;
    if (error == EACCES) return fault(error, "its folder does not allow writing");
  }
  switch (error) {
    case ENOENT: return fault(error, "its folder does not exist");
    case ENOTDIR: return fault(error, "a part of its folder is not a directory");
    case EACCES: return fault(error, "a folder on its path cannot be searched");
    default: return fault(error, nullptr);
  }
}

}  // namespace

RunFileNames check_files_written(const Settings& s) {
  RunFileNames names;
  names.instructions = trim_right(s.INSTRFILE);
  names.log = instruction_file_name(s.LOGFILE, 9, unit::kLog);
  names.pedigree = trim_right(s.PEDFILE);
  names.reference_list = trim_right(s.INCLFILE);
  names.report_list = trim_right(s.COMPFILE);
  if (!s.CALCINBR) names.inbreeding_input = trim_right(s.INBRFILE);
  names.individual_results = trim_right(s.MKFILE);
  names.population_results = trim_right(s.MKPOPFILE);

  // Values cut at a slash are not the names meant; check_instructions
  // stops on them.
  const bool line5_cut = !s.CALCINBR && !s.slash_cut_values[5].empty();
  const bool line7_cut = !s.slash_cut_values[7].empty();

  std::vector<NamedFile> files;
  auto add = [&files](std::string_view name, std::string_view what, int line, int channel) {
    if (usable(name)) files.push_back(NamedFile{name, what, line, channel, identify(name)});
  };
  add(names.instructions, "the instruction file", 0, 0);
  add(names.pedigree, "the pedigree file", 1, 0);
  add(names.reference_list, "the file with individuals in MK calculation", 3, 0);
  add(names.report_list, "the file with individuals for which MK is calculated", 4, 0);
  if (!line5_cut) add(names.inbreeding_input, "the file with inbreeding coefficients", 5, 0);
  if (!line7_cut) {
    add(names.individual_results, "the file with mean kinship per individual", 7, unit::kResult);
    add(names.population_results,
        "the file with mean kinship per individual in breeding population", 7, unit::kResult);
  }
  if (s.CALCINBR) {
    static const std::string inbreeding_output =
        std::string(kInbreedingFileName) +
        ", which the run writes as it calculates the coefficients";
    add(kInbreedingFileName, inbreeding_output, 5, unit::kResult);
  }
  add(names.log, "the log file", 9, unit::kLog);

  for (size_t b = 1; b < files.size(); ++b) {
    for (size_t a = 0; a < b; ++a) {
      if (files[a].channel == 0 && files[b].channel == 0) continue;  // both only read
      if (!same_file(files[a].identity, files[b].identity)) continue;
      const NamedFile& written = files[b].channel != 0 ? files[b] : files[a];
      const NamedFile& other = &written == &files[b] ? files[a] : files[b];
      fatal_stop(fatal::kFileNamedTwice,
                 describe(written) + " is also " + describe(other) + "; nothing has been written",
                 FatalPlace{written.channel, written.name});
    }
  }
  return names;
}

void check_instructions(const Settings& s) {
  const FatalPlace place = instruction_place(s);
  instruction_file_name(s.PEDFILE, 1, unit::kInput);

  // One field read as two of the three IDs would make an individual its own
  // parent, or its dam also its sire, without a word.
  if (s.IFIELDANIM == s.IFIELDSIRE || s.IFIELDANIM == s.IFIELDDAM || s.IFIELDSIRE == s.IFIELDDAM) {
    fatal_stop(fatal::kBadInstruction,
               "instruction line 2: the field numbers " + std::to_string(s.IFIELDANIM) + ", " +
                   std::to_string(s.IFIELDSIRE) + " and " + std::to_string(s.IFIELDDAM) +
                   " of the individual, its sire and its dam must differ",
               place);
  }

  instruction_file_name(s.INCLFILE, 3, unit::kInput);
  instruction_file_name(s.COMPFILE, 4, unit::kInput);

  if (!s.CALCINBR) {
    check_slash(s, 5);
    instruction_file_name(s.INBRFILE, 5, unit::kInput);
    if (s.IFIELDIDINBR < 1 || s.IFIELDINBR < 1) {
      fatal_stop(fatal::kBadInstruction,
                 "instruction line 5: the field numbers " + std::to_string(s.IFIELDIDINBR) +
                     " and " + std::to_string(s.IFIELDINBR) +
                     " of the inbreeding-coefficient file must be at least 1",
                 place);
    }
  }

  // REALPARENT needs one of the two rules, and a marker position that names
  // a character of an ID.
  if (s.UNKNOWNMODE != 1 && s.UNKNOWNMODE != 2) {
    fatal_stop(fatal::kBadInstruction,
               "instruction line 6 names neither \"single\" nor \"multiple\", so unknown "
               "parents cannot be recognised",
               place);
  }
  if (s.UNKNOWNMODE == 2) {
    // A misspelt side would silently count from the right.
    if (!s.side_word.empty() && s.side_word != "left" && s.side_word != "right") {
      fatal_stop(
          fatal::kBadInstruction,
          "instruction line 6: the side \"" + s.side_word + "\" is neither \"left\" nor \"right\"",
          place);
    }
    if (s.MARKERPOS < 1 || s.MARKERPOS > kIdLength) {
      fatal_stop(fatal::kBadInstruction,
                 "instruction line 6: the marker position " + std::to_string(s.MARKERPOS) +
                     " lies outside 1 to 25, the characters of an ID",
                 place);
    }
  }

  check_slash(s, 7);
  instruction_file_name(s.MKFILE, 7, unit::kResult);
  instruction_file_name(s.MKPOPFILE, 7, unit::kResult);

  if (s.NQUANT < 0) {
    fatal_stop(
        fatal::kBadInstruction,
        "instruction line 8: the number of quantiles " + std::to_string(s.NQUANT) + " is below 0",
        place);
  }
  if (s.NQUANT > kMaxQuantiles) {
    fatal_stop(fatal::kConversionError,
               "instruction line 8: the number of quantiles " + std::to_string(s.NQUANT) +
                   " is above " + std::to_string(kMaxQuantiles) + ", the most there may be",
               place);
  }
}

void check_rewindable_inputs(const RunFileNames& names) {
  check_rewindable(names.pedigree, 1, "pedigree file");
  check_rewindable(names.reference_list, 3, "file of individuals in the mean-kinship calculation");
  check_rewindable(names.report_list, 4, "file of individuals to report on");
}

void check_output_files(const Settings& settings, const RunFileNames& names) {
  struct Output {
    int line;
    std::string_view name;
    const char* what;
  };
  const Output outputs[] = {
      {5, settings.CALCINBR ? kInbreedingFileName : std::string_view(),
       "TVN_InbrCoef.txt, the file of the calculated inbreeding coefficients"},
      {7, names.individual_results, "the file with mean kinship per individual"},
      {7, names.population_results,
       "the file with mean kinship per individual in breeding population"},
  };
  for (const Output& output : outputs) {
    if (output.name.empty()) continue;
    const WriteFault fault = write_fault(std::string(output.name));
    if (fault.number == 0) continue;
    fatal_stop(fault.number,
               "instruction line " + std::to_string(output.line) + ": cannot write " + output.what +
                   ": " + fault.reason,
               FatalPlace{unit::kResult, output.name});
  }
}

void check_pedigree_field_numbers(const Settings& settings, bool has_record, int32_t values,
                                  const InputChannel& channel) {
  auto inside = [values](int32_t field) { return field >= 1 && field <= values; };
  if (inside(settings.IFIELDANIM) && inside(settings.IFIELDSIRE) && inside(settings.IFIELDDAM)) {
    return;
  }
  std::string text;
  if (!has_record) {
    text = "the pedigree file holds no record, so it has no fields for instruction line 2 to name";
  } else if (values == 0) {
    text =
        "the first record of the pedigree file holds no value, so it has no fields for "
        "instruction line 2 to name";
  } else {
    text = "instruction line 2: the field numbers " + std::to_string(settings.IFIELDANIM) + ", " +
           std::to_string(settings.IFIELDSIRE) + " and " + std::to_string(settings.IFIELDDAM) +
           " must lie between 1 and " + std::to_string(values) +
           ", the number of fields in the first record of the pedigree file";
  }
  fatal_stop(fatal::kBadInstruction, text, FatalPlace{channel.number(), channel.path()});
}

void check_inbreeding_field_numbers(const Settings& settings, bool has_record, int32_t values,
                                    const InputChannel& channel) {
  if (has_record && std::max(settings.IFIELDIDINBR, settings.IFIELDINBR) <= values) return;
  std::string text;
  if (!has_record) {
    text =
        "the inbreeding-coefficient file holds no record, so it has no fields for instruction "
        "line 5 to name";
  } else if (values == 0) {
    text =
        "the first record of the inbreeding-coefficient file holds no value, so it has no "
        "fields for instruction line 5 to name";
  } else {
    text = "instruction line 5: the field numbers " + std::to_string(settings.IFIELDIDINBR) +
           " and " + std::to_string(settings.IFIELDINBR) + " must lie between 1 and " +
           std::to_string(values) +
           ", the number of fields in the first record of the inbreeding-coefficient file";
  }
  fatal_stop(fatal::kBadInstruction, text, FatalPlace{channel.number(), channel.path()});
}

}  // namespace torvalen
