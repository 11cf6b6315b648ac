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
#include "records/record_values.h"
#include "records/utf8_characters.h"

namespace torvalen {

namespace {

namespace fs = std::filesystem;

// A name a file can be opened under: not blank, and set by its line (an
// unset name still holds the NUL characters it started with).
bool usable(std::string_view name) {
  return !name.empty() && name.find('\0') == std::string_view::npos;
}

// The name of the file kept in `member`, from its setting, without
// trailing blanks. A blank name, or one still holding the NUL characters
// it started with, stops the run naming the file's instruction line and the
// channel it was to be opened on.
std::string_view checked_name(const Settings& settings, std::string RunFileNames::*member) {
  const RunFile& file = run_file(member);
  const std::string_view trimmed = trim_right(file.source.in(settings));
  if (!usable(trimmed)) {
    std::string text =
        "the file name on instruction line " + std::to_string(file.line) + " is blank";
    // A free-form read stops at a slash, so an unquoted path on a free-form
    // line can leave the name unset; say how to mend it. Lines 1, 3, 4 and
    // 9 are taken whole, quotes and slashes included.
    if (file.line == 5 || file.line == 7) {
      text += " or was not read (quote a name that holds a slash)";
    }
    fatal_stop(fatal::kFileNameUnset, text, FatalPlace{file.channel, {}});
  }
  return trimmed;
}

FatalPlace instruction_place(const Settings& settings) {
  return FatalPlace{unit::kInstructions, trim_right(settings.INSTRFILE)};
}

// The value an unquoted slash cut as instruction line `line` (5 or 7) was
// read; empty when none.
const std::string& slash_cut_value(const Settings& settings, int line) {
  return line == 5 ? settings.slash_cut_line5 : settings.slash_cut_line7;
}

// Stops with 4 when the read of line `line` met an unquoted slash that cut
// a value.
void check_slash(const Settings& settings, int line) {
  const std::string& text = slash_cut_value(settings, line);
  if (text.empty()) return;
  fatal_stop(fatal::kBadInstruction,
             "instruction line " + std::to_string(line) + ": the slash in " + text +
                 " ends the values of the line; names holding a slash must be quoted, e.g. '" +
                 text + "'",
             instruction_place(settings));
}

// `path` with the symbolic links at its end followed, as an opening follows
// them, to the name of the file they lead to, which may not be there yet.
// A name that is no link comes back as it is.
std::string link_target(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {  // the system's own limit is about as long
    struct stat info;
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    std::error_code error;
    const fs::path target = fs::read_symlink(at, error);
    if (error) return at;
    at = target.is_absolute() ? target.string() : (fs::path(at).parent_path() / target).string();
  }
  return at;
}

// Which file a path names: an existing file by device and inode, so that
// links and other spellings count alike; a file not there yet by its
// absolute path with links resolved.
struct FileIdentity {
  bool exists = false;
  bool shareable = false;  // a character device: several outputs may go there
  dev_t device = 0;
  ino_t inode = 0;
  fs::path path;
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
  // A link to a file not there yet names the file it would create.
  const std::string target = link_target(path);
  std::error_code error;
  identity.path = fs::weakly_canonical(fs::absolute(target, error), error);
  if (error) identity.path = fs::absolute(target, error).lexically_normal();
  return identity;
}

bool same_file(const FileIdentity& a, const FileIdentity& b) {
  if (a.exists != b.exists) return false;
  if (a.exists) return !a.shareable && a.device == b.device && a.inode == b.inode;
  return a.path == b.path;
}

// One file the run names, under the name it is given.
struct NamedFile {
  const RunFile* file;
  std::string_view name;
  FileIdentity identity;
};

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

// Why an opening would fail, and the stop number it would give; number 0
// when it would not.
struct OpenFault {
  int number = 0;
  std::string reason;
};

OpenFault open_fault(int error, const char* reason) {
  return OpenFault{open_failure_number(error), reason != nullptr ? reason : std::strerror(error)};
}

// The fault of a path the system refused to look up with `error`.
OpenFault path_fault(int error) {
  switch (error) {
    case ENOENT: return open_fault(error, "its folder does not exist");
    case ENOTDIR: return open_fault(error, "a part of its folder is not a directory");
    case EACCES: return open_fault(error, "a folder on its path cannot be searched");
    default: return open_fault(error, nullptr);
  }
}

// Why the opening of `path` for writing would fail. Looks with the
// effective rights, as the opening does.
OpenFault write_fault(const std::string& path) {
  if (!path.empty() && path.back() == '/') return open_fault(EISDIR, "it names a folder");
  struct stat info;
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return open_fault(EISDIR, "it is a directory");
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return {};
    const int error = errno;
    return open_fault(error, error == EACCES ? "the file does not allow writing" : nullptr);
  }
  int error = errno;
  if (error != ENOENT) return path_fault(error);
  // Not there yet: it is created in its folder, or in that of the file a
  // link to it leads to.
  const std::string target = link_target(path);
  std::string folder = fs::path(target).parent_path().string();
  if (folder.empty()) folder = ".";
  OpenFault fault;
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return fault;
  error = errno;
  fault =
      error == EACCES ? open_fault(error, "its folder does not allow writing") : path_fault(error);
  if (target != path) fault.reason += " (it is a symbolic link to " + target + ")";
  return fault;
}

// Why the opening of `path` for reading would fail.
OpenFault read_fault(const std::string& path, int error) {
  if (error == EACCES) return open_fault(error, "the file does not allow reading");
  if (error != ENOENT) return path_fault(error);
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  struct stat info;
  if (::stat(folder.c_str(), &info) == 0) return open_fault(error, "it does not exist");
  return path_fault(errno);
}

// The stop for input `file`, named `name`, that cannot be read.
[[noreturn]] void stop_reading(const RunFile& file, const std::string& name,
                               const OpenFault& fault) {
  fatal_stop(fault.number,
             "instruction line " + std::to_string(file.line) + ": cannot read " +
                 std::string(file.what) + ": " + fault.reason,
             FatalPlace{file.channel, name});
}

// Opens input `file`, named `name`, as its reader will, and closes it again.
void check_input(const RunFile& file, const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) {
    const int error = errno;
    stop_reading(file, name, error == EACCES ? path_fault(error) : read_fault(name, error));
  }
  if (S_ISDIR(info.st_mode)) stop_reading(file, name, open_fault(EISDIR, "it is a directory"));
  if (!can_rewind(name, info)) {
    if (file.role != FileRole::kReadAgain) return;  // left to its one read
    fatal_stop(fatal::kNotRewindable,
               "instruction line " + std::to_string(file.line) + ": " + std::string(file.what) +
                   " is read more than once, so it must be a regular file, not a pipe, FIFO, "
                   "socket or terminal",
               FatalPlace{file.channel, name});
  }
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) stop_reading(file, name, read_fault(name, errno));
  ::close(fd);
  // What the file holds: text, or UTF-16, compressed or other binary data.
  InputChannel probe(file.channel, name,
                     "instruction line " + std::to_string(file.line) + ": cannot read " +
                         std::string(file.what) + ": ");
  probe.close();
}

}  // namespace

RunFileNames check_files_written(const Settings& s) {
  RunFileNames names;
  // Only the log must have its name now; the others are checked with their
  // lines. One of the two coefficient files is named, by line 5's choice.
  names.log = checked_name(s, &RunFileNames::log);
  for (const RunFile& file : run_files()) {
    if (file.name == &RunFileNames::log) continue;
    if (file.name == &RunFileNames::inbreeding_input && s.CALCINBR) continue;
    if (file.name == &RunFileNames::inbreeding_output && !s.CALCINBR) continue;
    names.*file.name = trim_right(file.source.in(s));
  }

  // Values cut at a slash are not the names meant; check_instructions
  // stops on them.
  std::vector<NamedFile> files;
  for (const RunFile& file : run_files()) {
    const std::string& name = names.*file.name;
    if (!usable(name)) continue;
    if ((file.line == 5 || file.line == 7) && !slash_cut_value(s, file.line).empty()) continue;
    files.push_back(NamedFile{&file, name, identify(name)});
  }

  auto written = [](const NamedFile& f) { return f.file->role == FileRole::kWritten; };
  for (size_t b = 1; b < files.size(); ++b) {
    for (size_t a = 0; a < b; ++a) {
      if (!written(files[a]) && !written(files[b])) continue;  // both only read
      if (!same_file(files[a].identity, files[b].identity)) continue;
      const NamedFile& kept = written(files[b]) ? files[b] : files[a];
      const NamedFile& other = &kept == &files[b] ? files[a] : files[b];
      fatal_stop(
          fatal::kFileNamedTwice,
          describe(*kept.file) + " is also " + describe(*other.file) + "; nothing has been written",
          FatalPlace{kept.file->channel, kept.name});
    }
  }
  return names;
}

void check_instructions(const Settings& s) {
  const FatalPlace place = instruction_place(s);
  checked_name(s, &RunFileNames::pedigree);

  // One field read as two of the three IDs would make an individual its own
  // parent, or its dam also its sire, without a word.
  if (s.IFIELDANIM == s.IFIELDSIRE || s.IFIELDANIM == s.IFIELDDAM || s.IFIELDSIRE == s.IFIELDDAM) {
    fatal_stop(fatal::kBadInstruction,
               "instruction line 2: the field numbers " + std::to_string(s.IFIELDANIM) + ", " +
                   std::to_string(s.IFIELDSIRE) + " and " + std::to_string(s.IFIELDDAM) +
                   " of the individual, its sire and its dam must differ",
               place);
  }

  checked_name(s, &RunFileNames::reference_list);
  checked_name(s, &RunFileNames::report_list);

  if (!s.CALCINBR) {
    check_slash(s, 5);
    checked_name(s, &RunFileNames::inbreeding_input);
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
    // Only one character can be found at one position.
    if (const size_t characters = Characters(s.MARKER).count(); characters > 1) {
      fatal_stop(fatal::kBadInstruction,
                 "instruction line 6: the marker \"" + s.MARKER + "\" holds " +
                     std::to_string(characters) + " characters; give one",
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
  checked_name(s, &RunFileNames::individual_results);
  checked_name(s, &RunFileNames::population_results);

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

void check_output_files(const RunFileNames& names) {
  for (const RunFile& file : run_files()) {
    const std::string& name = names.*file.name;
    if (file.role != FileRole::kWritten || file.channel == unit::kLog || name.empty()) continue;
    const OpenFault fault = write_fault(name);
    if (fault.number == 0) continue;
    fatal_stop(fault.number,
               "instruction line " + std::to_string(file.line) + ": cannot write " +
                   std::string(file.what) + ": " + fault.reason,
               FatalPlace{file.channel, name});
  }
}

void check_input_files(const RunFileNames& names) {
  for (const RunFile& file : run_files()) {
    const std::string& name = names.*file.name;
    // The instruction file has been read already.
    if (file.role == FileRole::kWritten || file.line == 0 || name.empty()) continue;
    check_input(file, name);
  }
}

// Why a first record that is not blank still holds no value: the read ends
// or fails before its first value, and the user would otherwise look for
// an empty line that is not there.
std::string no_value_reason(std::string_view first) {
  if (first.find_first_not_of(" \t\r") == std::string_view::npos) return "";
  return " the read can take (it opens with a slash, a quote left open, a repeat count of 0 or "
         "a value of more than 2048 characters)";
}

namespace {

// Why a first record holds fewer fields than its file was written with:
// values glued by semicolons, as a spreadsheet in a decimal-comma locale
// exports them, are one field. Empty otherwise.
std::string glued_reason(std::string_view first) {
  if (!glued_by_semicolons(first)) return "";
  return ", whose values are glued by semicolons; separate values with blanks, TABs or commas";
}

}  // namespace

void check_pedigree_field_numbers(const Settings& settings, bool has_record, std::string_view first,
                                  int32_t values, const InputChannel& channel) {
  auto inside = [values](int32_t field) { return field >= 1 && field <= values; };
  if (inside(settings.IFIELDANIM) && inside(settings.IFIELDSIRE) && inside(settings.IFIELDDAM)) {
    return;
  }
  std::string text;
  if (!has_record) {
    text = "the pedigree file holds no record, so it has no fields for instruction line 2 to name";
  } else if (values == 0) {
    text = "the first record of the pedigree file holds no value" + no_value_reason(first) +
           ", so it has no fields for instruction line 2 to name";
  } else {
    text = "instruction line 2: the field numbers " + std::to_string(settings.IFIELDANIM) + ", " +
           std::to_string(settings.IFIELDSIRE) + " and " + std::to_string(settings.IFIELDDAM) +
           " must lie between 1 and " + std::to_string(values) +
           ", the number of fields in the first record of the pedigree file" + glued_reason(first);
  }
  fatal_stop(fatal::kBadInstruction, text, FatalPlace{channel.number(), channel.path()});
}

void check_inbreeding_field_numbers(const Settings& settings, bool has_record,
                                    std::string_view first, int32_t values,
                                    const InputChannel& channel) {
  if (has_record && std::max(settings.IFIELDIDINBR, settings.IFIELDINBR) <= values) return;
  std::string text;
  if (!has_record) {
    text =
        "the inbreeding-coefficient file holds no record, so it has no fields for instruction "
        "line 5 to name";
  } else if (values == 0) {
    text = "the first record of the inbreeding-coefficient file holds no value" +
           no_value_reason(first) + ", so it has no fields for instruction line 5 to name";
  } else {
    text = "instruction line 5: the field numbers " + std::to_string(settings.IFIELDIDINBR) +
           " and " + std::to_string(settings.IFIELDINBR) + " must lie between 1 and " +
           std::to_string(values) +
           ", the number of fields in the first record of the inbreeding-coefficient file" +
           glued_reason(first);
  }
  fatal_stop(fatal::kBadInstruction, text, FatalPlace{channel.number(), channel.path()});
}

}  // namespace torvalen
