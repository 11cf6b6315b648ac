/*
 * Runs test code in a forked child so a hang, a blocked signal or an exit cannot take the test
 * with it. start_child forks; finish_child_within polls until the child ends or a deadline passes,
 * then kills it. wait_until_holding polls /proc until the child blocks a signal or ends.
 */
#include "testing/child_process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace torvalen::testing {

pid_t start_child(const std::function<void()>& body) {
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    body();
    // _Exit ends the child without running exit handlers or flushing the parent's copied stdio
    // buffers.
    std::_Exit(0);
  }
  return pid;
}

int finish_child_within(pid_t child, int seconds) {
  return finish_child_within(child, std::chrono::seconds(seconds));
}

int finish_child_within(pid_t child, std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  int status = 0;
  // Polling every 5 ms; WNOHANG makes waitpid return 0 while the child still runs.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      // Reaping after the kill leaves no zombie behind.
      waitpid(child, &status, 0);
      return -1;
    }
    usleep(5000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

bool holds_or_ended(pid_t child, int signal) {
  std::ifstream status("/proc/" + std::to_string(child) + "/status");
  // A missing status file is taken as a child already gone.
  if (!status.is_open()) return true;
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("State:") && line.find('Z') != std::string::npos) return true;
    if (line.starts_with("SigBlk:")) {
      // SigBlk is a hex mask; signal n is bit n - 1.
      const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
      if ((blocked >> (signal - 1)) & 1) return true;
    }
  }
  return false;
}

}  // namespace

bool wait_until_holding(pid_t child, int signal, int seconds) {
  // Checks every 10 ms, seconds * 100 + 1 times in all.
  for (int waited = 0; waited <= seconds * 100; ++waited) {
    if (holds_or_ended(child, signal)) return true;
    usleep(10000);
  }
  return false;
}

int run_in_child(const std::function<void()>& body, int seconds) {
  return finish_child_within(start_child(body), seconds);
}

}  // namespace torvalen::testing
