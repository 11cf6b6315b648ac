/*
 * Starts the binary in a child process set up as a Surroundings asks, and collects its results.
 * start_torvalen sends standard output and error to .stdout and .stderr files in the scratch
 * folder unless the caller passes descriptors. The finish functions wait for that child, read both
 * files and delete them, so they must be given the same folder as the start. Any failure in the
 * child before execve ends it with status 127.
 */
#include "binary_runner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <string_view>

extern char** environ;

namespace torvalen::testing {

namespace fs = std::filesystem;

namespace {

fs::path out_path(const ScratchFolder& dir) { return dir.path() / ".stdout"; }
fs::path err_path(const ScratchFolder& dir) { return dir.path() / ".stderr"; }

void set_limit(int resource, long bytes) {
  // Zero or a negative value sets no limit. Otherwise the soft and hard limits are equal, so the
  // binary cannot raise its own.
  if (bytes <= 0) return;
  const rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(resource, &limit);
}

// Moves `fd` to `target` and closes the original.
void move_descriptor(int fd, int target) {
  // Without this check, dup2 would do nothing and close would then close the target itself.
  if (fd == target) return;
  dup2(fd, target);
  close(fd);
}

// The inherited environment with `added` in place of entries of the same
// names.
std::vector<std::string> environment_with(const std::vector<std::string>& added) {
  // The name keeps its '=' so that "PATH=" does not match "PATHX=". An entry without '=' gets an
  // empty name and matches every other such entry.
  const auto name = [](std::string_view entry) { return entry.substr(0, entry.find('=') + 1); };
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const std::string& a : added) replaced = replaced || name(a) == name(*entry);
    if (!replaced) entries.emplace_back(*entry);
  }
  // Added entries come after the inherited ones that remain, in the order given.
  entries.insert(entries.end(), added.begin(), added.end());
  return entries;
}

// The binary where a user without privileges can start it: the build may
// lie in a folder closed to others (a clone under /root, say), so a copy in
// a folder open to all is used. Made once, removed when the tests end.
const std::string& binary_anyone_can_start() {
  static ScratchFolder folder;
  // A function-local static, so the copy is made at most once per test process. The static folder
  // and the copy inside it are destroyed together at exit.
  static const std::string path = [] {
    const fs::path copy = folder.path() / "torvalen";
    fs::copy_file(TORVALEN_BINARY, copy, fs::copy_options::overwrite_existing);
    const fs::perms open_to_all = fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::group_exec | fs::perms::others_read |
                                  fs::perms::others_exec;
    // The folder itself must be open to others, or the copy inside it could not be reached.
    fs::permissions(folder.path(), open_to_all);
    fs::permissions(copy, open_to_all);
    return copy.string();
  }();
  return path;
}

}  // namespace

pid_t start_torvalen(const ScratchFolder& dir, const std::vector<std::string>& args,
                     const Surroundings& how) {
  const fs::path cwd = how.cwd.empty() ? dir.path() : how.cwd;
  const fs::path out_file = out_path(dir);
  const fs::path err_file = err_path(dir);
  std::vector<std::string> environment = environment_with(how.environment);
  std::vector<char*> envp;
  // envp points into `environment`, which must stay alive until execve. It is built before fork.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // Held as a non-const string so that argv[0] can point into it.
  std::string binary = how.unprivileged ? binary_anyone_can_start() : TORVALEN_BINARY;
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(127);
    // O_TRUNC drops whatever an earlier run left in the file.
    const int out = how.stdout_fd >= 0 ? how.stdout_fd
                                       : open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = how.stderr_fd >= 0 ? how.stderr_fd
                                       : open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0) _exit(127);
    move_descriptor(out, 1);
    move_descriptor(err, 2);
    // Closing descriptor 1 or 2 here would undo the redirection above.
    for (const int fd : how.closed) close(fd);
    set_limit(RLIMIT_AS, how.address_space_limit);
    set_limit(RLIMIT_FSIZE, how.file_size_limit);
    // An ignored disposition survives execve, as does the signal mask below; installed handlers
    // would not.
    for (const int signal : how.ignored) std::signal(signal, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    for (const int signal : how.blocked) sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    // This applies only when the effective user is the superuser. The group is changed first,
    // since after setuid the process could no longer change it.
    if (how.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(127);
    }
    std::vector<char*> argv;
    argv.push_back(binary.data());
    std::vector<std::string> copies(args);
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execve(binary.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // The parent closes its copies so that the reader of a pipe sees end-of-file once the child's
  // end closes.
  if (how.stdout_fd >= 0) close(how.stdout_fd);
  if (how.stderr_fd >= 0) close(how.stderr_fd);
  return pid;
}

namespace {

RunResult collect(const ScratchFolder& dir, int wstatus) {
  RunResult result;
  // A child killed by a signal, including the SIGKILL of finish_torvalen_within, has status -1.
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  if (fs::exists(out_path(dir))) result.out = dir.read(".stdout");
  if (fs::exists(err_path(dir))) result.err = dir.read(".stderr");
  // Removing the files lets the next run in the same folder start empty. A file that does not
  // exist is no error here.
  fs::remove(out_path(dir));
  fs::remove(err_path(dir));
  return result;
}

}  // namespace

RunResult finish_torvalen(const ScratchFolder& dir, pid_t pid) {
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return collect(dir, wstatus);
}

RunResult finish_torvalen_within(const ScratchFolder& dir, pid_t pid, int seconds) {
  int wstatus = 0;
  for (int waited = 0; waitpid(pid, &wstatus, WNOHANG) == 0; ++waited) {
    // The wait polls every 10 ms, so `seconds` * 100 polls come to about `seconds`; for 5 seconds
    // that is 500 polls.
    if (waited == seconds * 100) {
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      break;
    }
    usleep(10000);
  }
  return collect(dir, wstatus);
}

RunResult run_torvalen(const ScratchFolder& dir, const std::vector<std::string>& args,
                       const Surroundings& how) {
  return finish_torvalen(dir, start_torvalen(dir, args, how));
}

}  // namespace torvalen::testing
