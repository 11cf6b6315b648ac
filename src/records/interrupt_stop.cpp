#include "records/interrupt_stop.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string_view>

#include "records/open_channels.h"
#include "records/write_all.h"

namespace torvalen {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Set once the signals are held. The channels' writes then wait in steps,
// so that they notice a held signal; only one pending (interrupt_pending)
// makes the run an ending one and bounds their waits.
volatile sig_atomic_t held = 0;

sigset_t interrupt_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kSignals) sigaddset(&set, signal);
  return set;
}

// The record for `signal`, without its line end, built into `out` (room
// for 80 characters is enough); returns its length.
int interrupt_record(int signal, char* out, int room) {
  static constexpr std::string_view kBefore = " Run interrupted by signal ";
  static constexpr std::string_view kAfter = "; result files may be incomplete";
  char digits[12];
  int count = 0;
  unsigned value = signal < 0 ? 0u : static_cast<unsigned>(signal);
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  int size = 0;
  auto add = [&](char c) {
    if (size < room) out[size++] = c;
  };
  for (const char c : kBefore) add(c);
  while (count > 0) add(digits[--count]);
  for (const char c : kAfter) add(c);
  return size;
}

// Runs between any two instructions of the run, so it only writes and
// exits: no allocation, no stdio, nothing that takes a lock.
void on_interrupt(int signal) {
  char line[96];
  int size = interrupt_record(signal, line, static_cast<int>(sizeof line) - 2);
  line[size++] = '\r';
  line[size++] = '\n';
  const std::string_view record(line, static_cast<size_t>(size));
  // The log first: standard error may be a pipe nobody reads any more.
  // The handler runs only while the run is not ending yet (a stop holds the
  // signals), so each stream's budget starts whole here.
  write_interrupt_record(record);
  RoomWait wait;
  (void)write_all(STDERR_FILENO, record.data(), record.size(), &wait);
  _exit(128 + signal);
}

}  // namespace

void stop_on_interrupt() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = on_interrupt;
  action.sa_mask = interrupt_signals();
  for (const int signal : kSignals) {
    struct sigaction before;
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

void hold_interrupts() noexcept {
  const sigset_t set = interrupt_signals();
  sigprocmask(SIG_BLOCK, &set, nullptr);
  held = 1;
}

bool interrupts_held() noexcept { return held != 0; }

bool interrupt_pending() noexcept {
  sigset_t pending;
  if (held == 0 || sigpending(&pending) != 0) return false;
  for (const int signal : kSignals) {
    if (sigismember(&pending, signal) == 1) return true;
  }
  return false;
}

}  // namespace torvalen
