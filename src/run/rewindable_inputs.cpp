#include "run/rewindable_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "records/channel.h"
#include "records/fatal_stop.h"

namespace torvalen {

namespace {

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

void check(const std::string& name, int line, std::string_view what) {
  const std::string_view trimmed = trim_right(name);
  if (trimmed.empty() || trimmed.find('\0') != std::string_view::npos) return;
  const std::string path(trimmed);
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || can_rewind(path, info)) return;
  fatal_stop(fatal::kNotRewindable,
             "instruction line " + std::to_string(line) + ": the " + std::string(what) +
                 " is read more than once, so it must be a regular file, not a pipe, FIFO, "
                 "socket or terminal",
             FatalPlace{unit::kInput, trimmed});
}

}  // namespace

void check_rewindable_inputs(const Settings& settings) {
  check(settings.PEDFILE, 1, "pedigree file");
  check(settings.INCLFILE, 3, "file of individuals in the mean-kinship calculation");
  check(settings.COMPFILE, 4, "file of individuals to report on");
}

}  // namespace torvalen
