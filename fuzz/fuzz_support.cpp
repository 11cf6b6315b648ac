// The fuzz build's fatal stop. It replaces the records unit's one at link
// time (this object defines every symbol of that unit's fatal_stop.o, so
// the archive member is never pulled in; the texts come from fatal_text.o,
// the program's own table): instead of ending the process it throws
// FatalStop, so a target can tell a correct stop from a fault and the
// fuzzer keeps running. The production program is not touched.
#include "fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>

#include "records/fatal_stop.h"
#include "testing/files.h"
#include "testing/scratch_folder.h"

namespace torvalen {

void fatal_stop(int number, FatalPlace) { throw fuzzing::FatalStop{number}; }
void fatal_stop(int number, std::string_view, FatalPlace) { throw fuzzing::FatalStop{number}; }
void fatal_stop_plain(int status, std::string_view) { throw fuzzing::FatalStop{status}; }

}  // namespace torvalen

namespace torvalen::fuzzing {

void prepare_process() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  if (std::filesystem::is_directory("/dev/shm") && access("/dev/shm", W_OK) == 0) base = "/dev/shm";
  try {
    // The folder goes when the process ends normally; a crash leaves it for
    // a look at the files of the failing input.
    static const testing::ScratchFolder folder(base);
    if (chdir(folder.path().c_str()) != 0) finding("cannot move into the scratch folder");
  } catch (const std::exception& e) {
    finding(e.what());
  }
  const int null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, STDOUT_FILENO);
}

void write_file(const std::string& name, std::string_view content) {
  try {
    testing::write_file(name, content);
  } catch (const std::exception& e) {
    finding(e.what());
  }
}

void finding(const std::string& what) {
  std::fprintf(stderr, "FINDING: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void expect_stop(int number, std::initializer_list<int> expected) {
  for (int n : expected) {
    if (n == number) return;
  }
  finding("unexpected fatal stop " + std::to_string(number));
}

std::string_view take_line(std::string_view& input) {
  const size_t end = input.find('\n');
  const std::string_view line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

}  // namespace torvalen::fuzzing
