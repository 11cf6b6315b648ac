// Runs the torvalen binary in a scratch folder of its own and collects
// what it wrote: exit status, standard output, standard error and files.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testing/scratch_folder.h"

namespace torvalen::testing {

// What one run of the binary left behind.
struct RunResult {
  int status = -1;  // exit status, or -1 when the process did not exit
  std::string out;  // empty when standard output went to the test's descriptor
  std::string err;
};

// How the process is set up before the binary starts, as a shell, a user's
// limits or a pipeline may leave it.
struct Surroundings {
  std::filesystem::path cwd = {};  // working folder; empty: the scratch folder
  std::vector<int> closed = {};    // descriptors closed before the start
  // When set, standard output goes there (a pipe end), and the test's copy
  // is closed once the binary has started.
  int stdout_fd = -1;
  int stderr_fd = -1;             // the same for standard error
  long address_space_limit = 0;   // bytes, 0 for none
  long file_size_limit = 0;       // bytes, 0 for none
  std::vector<int> ignored = {};  // signals ignored from the start, as nohup leaves SIGHUP
  // Signals blocked from the start: a signal mask is inherited across exec.
  std::vector<int> blocked = {};
  // Started by the superuser, who passes every permission check, the binary
  // runs as nobody instead.
  bool unprivileged = false;
  // NAME=value entries added to the inherited environment, each in place
  // of an inherited one of the same name.
  std::vector<std::string> environment = {};
};

// AddressSanitizer reserves far more address space than any cap allows, so
// runs under an address-space limit cannot work in a sanitized build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSpaceCanBeCapped = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSpaceCanBeCapped = false;
#else
inline constexpr bool kAddressSpaceCanBeCapped = true;
#endif
#else
inline constexpr bool kAddressSpaceCanBeCapped = true;
#endif
inline constexpr const char* kNoCapUnderAsan = "a memory cap cannot work under ASan";

// Starts the binary with `args`; standard output and error go to files of
// `dir` that finish_torvalen reads. Returns the process ID.
pid_t start_torvalen(const ScratchFolder& dir, const std::vector<std::string>& args,
                     const Surroundings& how = {});

// Waits for the binary start_torvalen started with the same `dir` and
// collects what it wrote to standard output and error.
RunResult finish_torvalen(const ScratchFolder& dir, pid_t pid);

// As finish_torvalen, but waits at most `seconds`: a binary still running
// then is killed (SIGKILL) and the status is -1. A guard against a hang,
// not a measure of time.
RunResult finish_torvalen_within(const ScratchFolder& dir, pid_t pid, int seconds);

// Runs the binary with `args` to its end.
RunResult run_torvalen(const ScratchFolder& dir, const std::vector<std::string>& args,
                       const Surroundings& how = {});

}  // namespace torvalen::testing
