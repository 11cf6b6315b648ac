// The binary in the surroundings a shell gives it: closed descriptors, a
// reader that goes away, a full disk, a file-size limit, an empty argument,
// a signal. A sound run comes out the same; a run ended from outside exits
// 38 (or 128 plus the signal) with a message naming the file or standard
// output (or the signal), and its log holds every record written before the
// stop, then that message.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base_job.h"
#include "binary_runner.h"
#include "expected_records.h"
#include "run_checks.h"
#include "testing/child_process.h"
#include "testing/files.h"
#include "testing/full_pipe.h"

namespace torvalen::testing {
namespace {

namespace fs = std::filesystem;

// The base job, its files written in `dir` and named in the instructions
// relative to `base` (empty: as they are).
void write_job(const ScratchFolder& dir, const std::string& base = "",
               const std::string& pedigree = kPedigree,
               const std::string& report_list = kReportList) {
  lay_out(dir,
          {{"in.txt", instructions_with(
                          {{1, base + "ped.txt"}, {3, base + "incl.txt"}, {4, base + "comp.txt"}})},
           {"ped.txt", pedigree},
           {"comp.txt", report_list}});
}

// `count` founders F1..F<count>: an inbreeding file of 33 + 2 bytes each.
std::string founders(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += "F" + std::to_string(k) + " 0 0\n";
  return text;
}

// ----------------------------------------------------- closed descriptors

TEST(Environment, ClosedStandardDescriptorsChangeNoFile) {
  ScratchFolder reference;
  write_job(reference);
  ASSERT_EQ(run_torvalen(reference, {"in.txt"}).status, 0);

  for (const std::vector<int>& closed : std::vector<std::vector<int>>{{0}, {1}, {2}, {0, 1, 2}}) {
    ScratchFolder dir;
    write_job(dir);
    const RunResult run = run_torvalen(dir, {"in.txt"}, {.closed = closed});
    const std::string which = "closed: " + std::to_string(closed.front()) + "..";
    EXPECT_EQ(run.status, 0) << which << run.err;
    for (const char* name :
         {"in.txt", "ped.txt", "run.log", "TVN_InbrCoef.txt", "pop.txt", "mk.txt"}) {
      EXPECT_EQ(dir.read(name), reference.read(name)) << which << ", " << name;
    }
  }
}

TEST(Environment, ClosedStandardErrorKeepsTheMessageOutOfTheLogOnce) {
  ScratchFolder dir;
  write_job(dir);
  fs::remove(dir.path() / "ped.txt");
  const RunResult run = run_torvalen(dir, {"in.txt"}, {.closed = {2}});
  EXPECT_EQ(run.status, 29);
  const std::string message =
      "torvalen: error 29: instruction line 1: cannot read the pedigree file: it does not exist, "
      "channel 11, file " +
      (dir.path() / "ped.txt").string() + "\r\n";
  const std::string log = dir.read("run.log");
  expect_log_tail(log, {quantiles_record(4)}, message);
  EXPECT_EQ(log.find("torvalen: error"), log.size() - message.size()) << log;
}

// ------------------------------------------------------------- pipes

TEST(Environment, PipeWithoutAReaderStopsWith38NamingStandardOutput) {
  ScratchFolder dir;
  write_job(dir);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);  // no reader from the start
  const RunResult run = run_torvalen(dir, {"in.txt"}, {.stdout_fd = ends[1]});
  EXPECT_EQ(run.status, 38);
  EXPECT_EQ(run.err, "torvalen: error 38: error during write, standard output\r\n");
  EXPECT_FALSE(dir.exists("run.log"));  // the first echo line stopped the run
}

TEST(Environment, ReaderThatGoesAwayLeavesTheLogAsFarAsTheRunGot) {
  // Every ID of the report list is unknown: each gives a console warning,
  // far more than a pipe holds, after the line the reader waits for.
  std::string unknown;
  for (int k = 1; k <= 20000; ++k) unknown += "Z" + std::to_string(k) + "\n";
  ScratchFolder dir;
  write_job(dir, "", kPedigree, unknown);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const int read_end = ends[0];
  fcntl(read_end, F_SETFD, FD_CLOEXEC);

  // The reader: like `head`, it reads up to a line and goes away.
  const std::string wanted = " Reading individuals for which mean kinship is calculated...";
  RunResult run;
  const pid_t reader = fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    close(ends[1]);
    char buffer[4096];
    std::string text;
    ssize_t n;
    while (text.find(wanted) == std::string::npos &&
           (n = read(read_end, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<size_t>(n));
    }
    _exit(text.find(wanted) == std::string::npos ? 1 : 0);
  }
  close(read_end);
  run = run_torvalen(dir, {"in.txt"}, {.stdout_fd = ends[1]});
  int reader_status = 0;
  waitpid(reader, &reader_status, 0);
  ASSERT_TRUE(WIFEXITED(reader_status) && WEXITSTATUS(reader_status) == 0);

  EXPECT_EQ(run.status, 38);
  EXPECT_EQ(run.err, "torvalen: error 38: error during write, standard output\r\n");
  // The log goes as far as the console did: the count, then the warnings
  // about Z1, Z2, ... that were written before the console's failed one.
  const std::string log = dir.read("run.log");
  const std::string count = records(
      {count_record(" Number of individuals for which mean kinship is calculated: ", 20000)});
  const size_t after_count = log.find(count);
  ASSERT_NE(after_count, std::string::npos) << log;
  std::string warnings;
  for (int k = 1; after_count + count.size() + warnings.size() + run.err.size() < log.size(); ++k) {
    warnings +=
        records({"  Individual for which MK is calculated does not exist in pedigree. Check Z" +
                 std::to_string(k)});
  }
  EXPECT_EQ(log.substr(after_count), count + warnings + run.err);
  EXPECT_EQ(dir.read("TVN_InbrCoef.txt").size(), 4u * 35);
  EXPECT_FALSE(dir.exists("pop.txt"));
}

// ------------------------------------------------- full disk, size limit

// A small tmpfs at `path` while it lives, where the machine lets the tests
// mount one.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& path) : path_(path) {
    fs::create_directory(path_);
    mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

 private:
  fs::path path_;
  bool mounted_ = false;
};

TEST(Environment, FullDiskLeavesTheLogWithEveryRecordAndTheMessage) {
  // The inbreeding file of 4000 founders (140 kB) does not fit. On a tmpfs
  // of 64 kB the log shares the full disk; where no tmpfs can be mounted,
  // the inbreeding file leads to /dev/full instead.
  ScratchFolder dir;
  const fs::path disk = dir.path() / "disk";
  SmallDisk small(disk);
  if (!small.mounted()) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "neither a tmpfs nor /dev/full";
    fs::create_symlink("/dev/full", disk / "TVN_InbrCoef.txt");
  }
  write_job(dir, dir.path().string() + "/", founders(4000), "F1\n");
  const RunResult run = run_torvalen(dir, {(dir.path() / "in.txt").string()}, {.cwd = disk});

  EXPECT_EQ(run.status, 38);
  EXPECT_EQ(run.err, "torvalen: error 38: error during write, channel 991, file " +
                         (disk / "TVN_InbrCoef.txt").string() + "\r\n");
  expect_log_tail(read_file(disk / "run.log"), {new_number_record(4000)}, run.err);
  EXPECT_EQ(dir.read("ped.txt"), founders(4000));
}

TEST(Environment, FileSizeLimitIsAWriteErrorNotASignal) {
  ScratchFolder dir;
  write_job(dir, "", founders(4000), "F1\n");
  const RunResult run = run_torvalen(dir, {"in.txt"}, {.file_size_limit = 32768});
  EXPECT_EQ(run.status, 38);
  EXPECT_EQ(run.err, "torvalen: error 38: error during write, channel 991, file " +
                         (dir.path() / "TVN_InbrCoef.txt").string() + "\r\n");
  expect_log_tail(dir.read("run.log"), {new_number_record(4000)}, run.err);
  EXPECT_EQ(dir.read("TVN_InbrCoef.txt").size(), 32768u);  // what fitted stays
}

// -------------------------------------------------------------- signals

// A run of 4000 founders, each in both lists: TVN_InbrCoef.txt, pop.txt
// and mk.txt each hold far more than a pipe.
void write_large_job(const ScratchFolder& dir, const std::string& fifo = "") {
  std::string all;
  for (int k = 1; k <= 4000; ++k) all += "F" + std::to_string(k) + "\n";
  std::vector<File> files = {{"ped.txt", founders(4000)}, {"incl.txt", all}, {"comp.txt", all}};
  if (!fifo.empty()) files.push_back({fifo, kFifo});
  lay_out(dir, files);
}

struct Interrupt {
  std::string name;
  int signal;
  std::string held;  // the result file the run is writing when the signal comes
  // The log's last record before the message; empty: the finished run's
  // whole log.
  std::string last_record;
  std::vector<std::string> written;  // result files complete before
  std::vector<std::string> absent;   // result files not begun
  bool ignored = false;              // ignored from the start: the run goes on
};

void PrintTo(const Interrupt& c, std::ostream* os) { *os << c.name; }

class Interrupts : public ::testing::TestWithParam<Interrupt> {};

// The held result file is a FIFO that the test opens and does not read:
// the run waits inside the write of that file, which holds more than the
// pipe, until the signal ends it.
TEST_P(Interrupts, EndWith128PlusTheSignalAndSaySoLast) {
  const Interrupt& c = GetParam();
  ScratchFolder finished;
  write_large_job(finished);
  ASSERT_EQ(run_torvalen(finished, {"in.txt"}).status, 0);

  ScratchFolder dir;
  write_large_job(dir, c.held);
  const int fifo = open((dir.path() / c.held).c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(fifo, 0);
  Surroundings how;
  if (c.ignored) how.ignored = {c.signal};
  const pid_t pid = start_torvalen(dir, {"in.txt"}, how);
  // A FIFO that never had a writer shows no hang-up, so this waits for the
  // first bytes of the file; the minute only guards against a run that
  // never gets there.
  pollfd wait{fifo, POLLIN, 0};
  const bool writing = poll(&wait, 1, 60000) == 1 && (wait.revents & POLLIN) != 0;
  kill(pid, c.signal);
  fcntl(fifo, F_SETFL, 0);
  std::string held;
  char buffer[65536];
  for (ssize_t n; (n = read(fifo, buffer, sizeof buffer)) > 0;) {
    held.append(buffer, static_cast<size_t>(n));
  }
  close(fifo);
  const RunResult run = finish_torvalen(dir, pid);
  ASSERT_TRUE(writing) << "the run never wrote " << c.held << "\n" << run.err;

  const std::string log = dir.read("run.log");
  const std::string finished_log = finished.read("run.log");
  const std::string finished_held = finished.read(c.held);
  if (c.ignored) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(log, finished_log);
    EXPECT_TRUE(held == finished_held);
    return;
  }
  const std::string message = " Run interrupted by signal " + std::to_string(c.signal) +
                              "; result files may be incomplete\r\n";
  EXPECT_EQ(run.status, 128 + c.signal);
  EXPECT_EQ(run.err, message);
  const size_t cut = c.last_record.empty()
                         ? finished_log.size()
                         : finished_log.find(c.last_record + "\r\n") + c.last_record.size() + 2;
  EXPECT_EQ(log, finished_log.substr(0, cut) + message);
  EXPECT_LT(held.size(), finished_held.size());
  EXPECT_TRUE(finished_held.compare(0, held.size(), held) == 0) << c.held << " is no prefix";
  for (const std::string& name : c.written) EXPECT_EQ(dir.read(name), finished.read(name)) << name;
  for (const std::string& name : c.absent) EXPECT_FALSE(dir.exists(name)) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Environment, Interrupts,
    ::testing::Values(
        Interrupt{"TermWhileWritingInbreeding",
                  SIGTERM,
                  "TVN_InbrCoef.txt",
                  new_number_record(4000),
                  {},
                  {"pop.txt", "mk.txt"}},
        Interrupt{
            "IntWhileWritingPopulation", SIGINT, "pop.txt", "", {"TVN_InbrCoef.txt"}, {"mk.txt"}},
        Interrupt{"HupWhileWritingIndividuals",
                  SIGHUP,
                  "mk.txt",
                  "",
                  {"TVN_InbrCoef.txt", "pop.txt"},
                  {}},
        Interrupt{"HupIgnoredFromTheStartChangesNothing", SIGHUP, "mk.txt", "", {}, {}, true}),
    [](const auto& info) { return info.param.name; });

// ----------------------------------------------- signals at exact points

// Raised by a preloaded write() and close() (signal_at.cpp) at a point a
// signal from outside would hit only by chance: before the closes of the
// last result file and of the log, and inside a write to the log that has
// put part of its bytes in the file.
struct SignalPoint {
  std::string name;
  std::string file;   // of the job's folder
  std::string point;  // TORVALEN_TEST_SIGNAL_AT
  // The log's last record before the message; empty: the finished run's
  // whole log. Unused when the run ends as a finished one.
  std::string last_record;
  bool interrupted;             // false: the run ends as the finished run, status 0
  bool results_written = true;  // the result files are complete
};

void PrintTo(const SignalPoint& c, std::ostream* os) { *os << c.name; }

class SignalPoints : public ::testing::TestWithParam<SignalPoint> {};

// Up to the last result file's close a signal ends the run as interrupted;
// from there on the run is finished, and the log and the status say so.
TEST_P(SignalPoints, EndAsInterruptedOrAsFinished) {
  const SignalPoint& c = GetParam();
  ScratchFolder finished;
  lay_out(finished, {});
  ASSERT_EQ(run_torvalen(finished, {"in.txt"}).status, 0);

  ScratchFolder dir;
  lay_out(dir, {});
  const char* asan_options = std::getenv("ASAN_OPTIONS");
  const RunResult run = run_torvalen(
      dir, {"in.txt"},
      {.environment = {
           std::string("LD_PRELOAD=") + SIGNAL_AT,
           "TORVALEN_TEST_SIGNAL_FILE=" + fs::canonical(dir.path()).string() + "/" + c.file,
           "TORVALEN_TEST_SIGNAL_AT=" + c.point,
           std::string("ASAN_OPTIONS=") + (asan_options != nullptr ? asan_options : "") +
               ":verify_asan_link_order=0"}});

  const std::string finished_log = finished.read("run.log");
  for (const char* name : {"TVN_InbrCoef.txt", "pop.txt", "mk.txt"}) {
    if (c.results_written) {
      EXPECT_EQ(dir.read(name), finished.read(name)) << name;
    }
  }
  if (!c.interrupted) {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(dir.read("run.log"), finished_log);
    return;
  }
  const std::string message = " Run interrupted by signal 15; result files may be incomplete\r\n";
  EXPECT_EQ(run.status, 128 + SIGTERM);
  EXPECT_EQ(run.err, message);
  const size_t cut = c.last_record.empty()
                         ? finished_log.size()
                         : finished_log.find(c.last_record + "\r\n") + c.last_record.size() + 2;
  EXPECT_EQ(dir.read("run.log"), finished_log.substr(0, cut) + message);
}

INSTANTIATE_TEST_SUITE_P(
    Environment, SignalPoints,
    ::testing::Values(SignalPoint{"BeforeTheLastResultFileCloses", "mk.txt", "before-close:1", "",
                                  true},
                      SignalPoint{"BeforeTheLogCloses", "run.log", "before-close:1", "", false},
                      // The log's first write, its header, is cut after 100 bytes: the
                      // rest of the header follows them, once, then the message.
                      SignalPoint{"InsideACutWriteOfTheLog", "run.log", "cut-write:100",
                                  quantiles_record(4), true, false}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------- the log on a pipe

// A pedigree whose duplicates give the log far more warnings than a pipe
// holds, all written by the flush at the end of the pedigree phase.
std::string pedigree_with_duplicates() {
  std::string text = kPedigree;
  for (int k = 0; k < 4000; ++k) text += "A 0 0\n";
  return text;
}

// Waits until the pipe whose read end is `fd` is full: its writer then
// waits inside a write. The pipe holds whole pages, the first perhaps only
// in part, so "full" is within a page of its capacity. False when it does
// not fill within a minute.
bool wait_until_full(int fd) {
  const long full = fcntl(fd, F_GETPIPE_SZ) - sysconf(_SC_PAGESIZE);
  for (int waited = 0; waited < 6000; ++waited) {
    int queued = 0;
    if (ioctl(fd, FIONREAD, &queued) == 0 && queued > full) return true;
    usleep(10000);
  }
  return false;
}

// Reads `fd` to its end.
std::string read_all(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(n));
  }
  return text;
}

// Fills the FIFO at `path`, which a reader holds open, through an opening
// of its own: whole pages, until it takes no more. Returns the bytes
// written, all 'x'.
size_t fill_fifo(const fs::path& path) {
  const int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK);
  const std::string page(4096, 'x');
  size_t filled = 0;
  for (ssize_t n; (n = write(filler, page.data(), page.size())) > 0;) {
    filled += static_cast<size_t>(n);
  }
  close(filler);
  return filled;
}

// The log is a FIFO the test holds; the signal comes while the run waits
// inside the flush of the pedigree warnings. How far that write got is
// unknown to the run, so the message follows a line end of its own: the
// log holds what the pipe took (whole records, then part of one), CR LF,
// the message. A reader that never reads again costs the end a bounded
// wait and the message, not the end itself.
TEST(Environment, LogOnAPipeSignalledMidFlush) {
  ScratchFolder finished;
  lay_out(finished, {{"ped.txt", pedigree_with_duplicates()}});
  ASSERT_EQ(run_torvalen(finished, {"in.txt"}).status, 0);
  const std::string finished_log = finished.read("run.log");
  const std::string message = " Run interrupted by signal 15; result files may be incomplete\r\n";

  for (const bool drained : {true, false}) {
    SCOPED_TRACE(drained ? "drained after the signal" : "never read again");
    ScratchFolder dir;
    lay_out(dir, {{"ped.txt", pedigree_with_duplicates()}, {"run.log", kFifo}});
    const int fifo = open((dir.path() / "run.log").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fifo, 0);
    const pid_t pid = start_torvalen(dir, {"in.txt"});
    const bool full = wait_until_full(fifo);
    kill(pid, SIGTERM);
    std::string log = drained ? read_all(fifo) : "";
    const RunResult run = finish_torvalen_within(dir, pid, 10);
    if (!drained) log = read_all(fifo);
    close(fifo);
    ASSERT_TRUE(full) << "the run never filled the log's pipe\n" << run.err;

    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_EQ(run.err, message);
    std::string taken = log;
    if (drained) {
      ASSERT_TRUE(log.ends_with("\r\n" + message)) << log.substr(log.size() - 200);
      taken = log.substr(0, log.size() - 2 - message.size());
    }
    EXPECT_LT(taken.size(), finished_log.size());
    EXPECT_TRUE(finished_log.starts_with(taken)) << "what the pipe took is no prefix of the log";
  }
}

// The run waits on an input, the coefficient file, a FIFO that the test
// opens and never writes; its log is a FIFO that fills up meanwhile and
// whose reader never reads again. SIGTERM ends it all the same: the
// handler's writes to the log wait at most the log's budget, then the
// message goes to standard error and the run ends with 143, within seconds
// of the signal. The log holds what it took before, and no message.
TEST(Environment, SignalWhileWaitingOnAnInputWithTheLogAFullFifo) {
  ScratchFolder finished;
  lay_out(finished,
          {{"in.txt", instructions_with(5, "inbr.txt 1 2")}, {"inbr.txt", kCoefficients}});
  ASSERT_EQ(run_torvalen(finished, {"in.txt"}).status, 0);

  ScratchFolder dir;
  lay_out(
      dir,
      {{"in.txt", instructions_with(5, "inbr.txt 1 2")}, {"inbr.txt", kFifo}, {"run.log", kFifo}});
  const fs::path log_path = dir.path() / "run.log";
  const int log = open(log_path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(log, 0);
  const pid_t pid = start_torvalen(dir, {"in.txt"});
  // A writer can open the FIFO once a reader has it open, also one that
  // waits inside its open: the run has reached the file. It then waits on
  // its first read.
  const fs::path input = dir.path() / "inbr.txt";
  int writer = -1;
  for (int waited = 0; writer < 0 && waited < 6000; ++waited) {
    writer = open(input.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) usleep(10000);
  }
  const size_t filled = fill_fifo(log_path);
  kill(pid, SIGTERM);
  const RunResult run = finish_torvalen_within(dir, pid, 10);
  const std::string held = read_all(log);
  close(log);
  if (writer >= 0) close(writer);
  ASSERT_GE(writer, 0) << "the run never opened the coefficient file\n" << run.err;

  EXPECT_EQ(run.status, 128 + SIGTERM) << "-1: still running 10 s after the signal";
  EXPECT_EQ(run.err, " Run interrupted by signal 15; result files may be incomplete\r\n");
  ASSERT_GE(held.size(), filled);
  const std::string taken = held.substr(0, held.size() - filled);
  EXPECT_TRUE(held.substr(taken.size()) == std::string(filled, 'x')) << "the log took more";
  EXPECT_TRUE(taken.ends_with("\r\n")) << taken;
  EXPECT_TRUE(finished.read("run.log").starts_with(taken)) << taken;
}

// ------------------------------------------- standard error never read

// Standard error is a pipe already full whose reader never reads, as a
// stuck log collector leaves it. Writes to it wait a bounded time, so
// SIGTERM still ends the run: a fatal stop with its own status, a run
// with 128 plus the signal; the log says why either way.
struct StalledError {
  std::string name;
  std::vector<File> files;
  std::string held;  // a result file held as in Interrupts; empty: none
  int status;
  std::vector<std::string> message;  // parts of the log's last record
};

void PrintTo(const StalledError& c, std::ostream* os) { *os << c.name; }

class StalledErrors : public ::testing::TestWithParam<StalledError> {};

// Whether process `pid` holds SIGTERM or has ended.
bool holds_term_or_ended(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("State:") && line.find('Z') != std::string::npos) return true;
    if (line.starts_with("SigBlk:")) {
      const unsigned long long blocked = std::stoull(line.substr(7), nullptr, 16);
      if ((blocked >> (SIGTERM - 1)) & 1) return true;
    }
  }
  return !status.is_open() && !fs::exists("/proc/" + std::to_string(pid));
}

TEST_P(StalledErrors, EndWithinSecondsOfTheSignal) {
  const StalledError& c = GetParam();
  ScratchFolder dir;
  std::vector<File> files = c.files;
  if (!c.held.empty()) files.push_back({c.held, kFifo});
  lay_out(dir, files);
  int held = -1;
  if (!c.held.empty()) {
    held = open((dir.path() / c.held).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(held, 0);
  }
  int error[2];
  ASSERT_EQ(pipe(error), 0);
  fcntl(error[1], F_SETFL, O_NONBLOCK);
  const std::string filler(4096, 'x');
  while (write(error[1], filler.data(), filler.size()) > 0) {
  }
  fcntl(error[1], F_SETFL, 0);  // the run meets a full pipe that blocks, as a real one does

  const pid_t pid = start_torvalen(dir, {"in.txt"}, {.stderr_fd = error[1]});
  bool ready = false;
  if (held >= 0) {
    // The run waits inside the write of the held file.
    pollfd wait{held, POLLIN, 0};
    ready = poll(&wait, 1, 60000) == 1 && (wait.revents & POLLIN) != 0;
  } else {
    // The stop holds the signals before its first write.
    for (int waited = 0; !ready && waited < 6000; ++waited) {
      ready = holds_term_or_ended(pid);
      if (!ready) usleep(10000);
    }
  }
  kill(pid, SIGTERM);
  const RunResult run = finish_torvalen_within(dir, pid, 10);
  close(error[0]);
  if (held >= 0) close(held);
  ASSERT_TRUE(ready) << "the run never got to the point";

  EXPECT_EQ(run.status, c.status);
  const std::string log = dir.read("run.log");
  ASSERT_TRUE(log.ends_with("\r\n")) << log;
  const std::string last = log.substr(log.rfind("\r\n", log.size() - 3) + 2);
  for (const std::string& part : c.message) EXPECT_NE(last.find(part), std::string::npos) << last;
}

INSTANTIATE_TEST_SUITE_P(
    Environment, StalledErrors,
    ::testing::Values(StalledError{"FatalStop",
                                   {{"ped.txt", kRemove}},
                                   "",
                                   29,
                                   {"torvalen: error 29: instruction line 1: cannot read the "
                                    "pedigree file: it does not exist, channel 11, file ",
                                    "/ped.txt"}},
                      StalledError{
                          "RunWritingAResult",
                          {{"ped.txt", founders(4000)}},
                          "TVN_InbrCoef.txt",
                          128 + SIGTERM,
                          {" Run interrupted by signal 15; result files may be incomplete"}}),
    [](const auto& info) { return info.param.name; });

// ------------------------------------------- stalled streams in a stop

// A pseudo-terminal, such as a terminal window gives the run's standard
// error; the test holds the reader's side and never reads.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    reader_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (reader_ < 0 || grantpt(reader_) != 0 || unlockpt(reader_) != 0) return;
    const char* name = ptsname(reader_);
    if (name != nullptr) terminal_ = open(name, O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (terminal_ >= 0) close(terminal_);
    if (reader_ >= 0) close(reader_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool opened() const { return terminal_ >= 0; }
  // The run's side, shared with it as a shell shares its terminal.
  int terminal() const { return terminal_; }

  // Tabs go out as spaces, up to eight each: a line of tabs takes far more
  // of the terminal's room than its length.
  void expand_tabs() const {
    termios settings{};
    tcgetattr(terminal_, &settings);
    settings.c_oflag = (settings.c_oflag & ~TABDLY) | TAB3;
    tcsetattr(terminal_, TCSANOW, &settings);
  }
  // Output paused as Ctrl-S (XOFF) pauses it.
  void pause_output() const { tcflow(terminal_, TCOOFF); }

 private:
  int reader_ = -1;
  int terminal_ = -1;
};

struct StalledStream {
  std::string name;
  enum class Error { kFullPipe, kTerminalReaderStopped, kTerminalPaused } error;
  bool log_full_pipe;  // the log a FIFO, full already, whose reader never reads
  // SIGALRM blocked when the run starts, as a mask inherited across exec
  // may leave it: the timer that cuts a write to the terminal short needs it.
  bool alarm_blocked = false;
};

void PrintTo(const StalledStream& c, std::ostream* os) { *os << c.name; }

class StalledStreams : public ::testing::TestWithParam<StalledStream> {};

// A fatal stop whose streams' readers have stopped reading waits on each
// stream at most 2 s, so SIGTERM, held while the stop writes, sees the
// process end within seconds with the stop's status. A terminal shows room
// when it has any, and a write longer than that room blocks: it is cut
// short in time, also when the run started with SIGALRM blocked, and the
// terminal and its shared descriptor are left as they were. The job lies in folders named with
// tabs, so that the stop's line, which names the missing pedigree by its full path, takes more room
// than a pseudo-terminal has once the terminal expands tabs.
TEST_P(StalledStreams, FatalStopEndsWithinSecondsOfTheSignal) {
  const StalledStream& c = GetParam();
  ScratchFolder dir;
  fs::path deep = dir.path();
  while (deep.string().size() < 3600) deep /= std::string(200, '\t');
  fs::create_directories(deep);
  write_file(deep / "in.txt", kInstructions);
  int log_reader = -1;
  if (c.log_full_pipe) {
    ASSERT_EQ(mkfifo((deep / "run.log").c_str(), 0600), 0);
    log_reader = open((deep / "run.log").c_str(), O_RDONLY | O_NONBLOCK);
    fill_fifo(deep / "run.log");
  }

  testing::FullPipe pipe;
  PseudoTerminal tty;
  int error = pipe.write_end();
  if (c.error != StalledStream::Error::kFullPipe) {
    if (!tty.opened()) GTEST_SKIP() << "no pseudo-terminal to be had";
    error = tty.terminal();
    if (c.error == StalledStream::Error::kTerminalPaused) {
      tty.pause_output();
    } else {
      tty.expand_tabs();
    }
  }
  const int flags = fcntl(error, F_GETFL);
  termios settings{};
  const bool terminal = tcgetattr(error, &settings) == 0;

  Surroundings how{.cwd = deep, .stderr_fd = dup(error)};
  if (c.alarm_blocked) how.blocked = {SIGALRM};
  const pid_t pid = start_torvalen(dir, {"in.txt"}, how);
  const bool stopping = testing::wait_until_holding(pid, SIGTERM, 60);
  kill(pid, SIGTERM);
  const RunResult run = finish_torvalen_within(dir, pid, 10);
  if (log_reader >= 0) close(log_reader);
  ASSERT_TRUE(stopping) << "the run never held the signals";

  EXPECT_EQ(run.status, 29) << "-1: still running 10 s after the signal";
  EXPECT_EQ(fcntl(error, F_GETFL), flags) << "standard error's status flags changed";
  if (terminal) {
    termios after{};
    ASSERT_EQ(tcgetattr(error, &after), 0);
    EXPECT_EQ(after.c_iflag, settings.c_iflag);
    EXPECT_EQ(after.c_oflag, settings.c_oflag);
    EXPECT_EQ(after.c_cflag, settings.c_cflag);
    EXPECT_EQ(after.c_lflag, settings.c_lflag);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Environment, StalledStreams,
    ::testing::Values(
        StalledStream{"TerminalWhoseReaderStopped", StalledStream::Error::kTerminalReaderStopped,
                      false},
        StalledStream{"TerminalPausedByXoff", StalledStream::Error::kTerminalPaused, false},
        StalledStream{"TerminalWhoseReaderStoppedWithAlarmBlocked",
                      StalledStream::Error::kTerminalReaderStopped, false, true},
        StalledStream{"StandardErrorAndLogFullPipes", StalledStream::Error::kFullPipe, true}),
    [](const auto& info) { return info.param.name; });

// ------------------------------------------------------------ arguments

// No instruction file named, or more than one argument: the usage stop,
// before anything is read or written.
TEST(Environment, ArgumentsOtherThanOneNameAreTheUsageStop) {
  const std::string no_file =
      "torvalen: error 2: no instruction file named; usage: torvalen <instruction file>\r\n";
  const std::string two =
      "torvalen: error 2: one argument is taken, the instruction file, but 2 were given; usage: "
      "torvalen <instruction file>\r\n";
  struct Case {
    std::vector<std::string> arguments;
    std::string err;
  };
  const Case cases[] = {
      {{""}, no_file},
      {{"   "}, no_file},
      {{" \t "}, no_file},
      // The second used to be left unread without a word.
      {{"in.txt", "other.txt"}, two},
      {{"in.txt", ""}, two},
      {{"in.txt", "in.txt", "in.txt"},
       "torvalen: error 2: one argument is taken, the instruction file, but 3 were given; usage: "
       "torvalen <instruction file>\r\n"},
  };
  for (const Case& c : cases) {
    ScratchFolder dir;
    write_job(dir);
    const auto before = dir.snapshot();
    const RunResult run = run_torvalen(dir, c.arguments);
    EXPECT_EQ(run.status, 2) << "'" << c.arguments.back() << "'";
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(dir.snapshot(), before) << "a file was created or changed";
  }
}

// A path of 101 bytes would be cut to one of 100, which names another
// file or none: it stops before anything is read or written. A path of 100
// bytes (the same file, spelt "././.../in.txt") runs.
TEST(Environment, ArgumentLongerThanANameStops) {
  std::string path;
  while (path.size() < 94) path += "./";
  ScratchFolder dir;
  write_job(dir);
  const auto before = dir.snapshot();
  const RunResult run = run_torvalen(dir, {path + "/in.txt"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "torvalen: error 2: the instruction file's path given as the argument has 101 "
            "bytes, more than the 100 bytes a name holds\r\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir.snapshot(), before);

  const RunResult fits = run_torvalen(dir, {path + "in.txt"});
  EXPECT_EQ(fits.status, 0) << fits.err;
}

// ------------------------------------------------------------ long loop

TEST(Environment, LoopOfAHundredThousandGivesOneShortLine) {
  ScratchFolder dir;
  write_job(dir, "", loop_pedigree(100000));
  const RunResult run = run_torvalen(dir, {"in.txt"});
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.err,
            "torvalen: error 5: pedigree loop, an individual is among its own ancestors (each ID "
            "is followed by one of its parents): " +
                loop_message(100000) + "\r\n");
  expect_log_tail(dir.read("run.log"), {new_number_record(100002)}, run.err);
}

}  // namespace
}  // namespace torvalen::testing
