// Torvalen: pedigree analysis from one instruction file.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <string_view>

#include "records/fatal_stop.h"
#include "records/interrupt_stop.h"
#include "records/memory_stop.h"
#include "records/write_all.h"
#include "road/road.h"

namespace {

// A descriptor 0, 1 or 2 left closed by the caller is opened on /dev/null:
// otherwise the first file the run opens would take its number, and the
// console lines or fatal messages would be written into that file.
void open_closed_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) close(opened);  // not the lowest free number: leave it
  }
}

// An argument of blanks names no file, just as a missing one (an unset
// shell variable gives an empty argument).
bool names_a_file(std::string_view argument) {
  return argument.find_first_not_of(" \t\n\r\v\f") != std::string_view::npos;
}

}  // namespace

int main(int argc, char** argv) {
  open_closed_standard_descriptors();
  // Before any write that may wait: the usage stop below writes already.
  torvalen::create_write_timer();
  // A reader that went away or a file-size limit makes the write fail with
  // an error the run reports (38, naming the file), instead of a signal
  // that would end the process without a word or a flushed log.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  static constexpr std::string_view kUsageLine = "usage: torvalen <instruction file>";
  if (argc < 2 || !names_a_file(argv[1])) {
    torvalen::fatal_stop(
        torvalen::fatal::kUsage,
        std::string(torvalen::fatal_text(torvalen::fatal::kUsage)) + "; " + std::string(kUsageLine),
        {});
  }
  // A second argument, a slip of the shell or a second job, would be left
  // unread without a word.
  if (argc > 2) {
    torvalen::fatal_stop(torvalen::fatal::kUsage,
                         "one argument is taken, the instruction file, but " +
                             std::to_string(argc - 1) + " were given; " + std::string(kUsageLine),
                         {});
  }
  torvalen::stop_on_allocation_failure();
  torvalen::stop_on_interrupt();
  torvalen::run_torvalen(argv[1]);
  // The road held the signals once its last result file was closed; this
  // keeps them held however the road returned.
  torvalen::hold_interrupts();
  return 0;
}
