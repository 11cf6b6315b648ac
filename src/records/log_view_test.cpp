#include "records/log_view.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "records/channel.h"
#include "records/open_channels.h"
#include "testing/files.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

const char* const kMessage = " Run interrupted by signal 15; result files may be incomplete\r\n";

// The descriptor this process has open on `path`, or -1.
int descriptor_of(const std::string& path) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) == path) {
      return std::stoi(entry.path().filename().string());
    }
  }
  return -1;
}

// The records the log is given, line ends included, in order: records kept
// in the store, one that makes the store overflow, one longer than the
// store, and one the flush at the end of a phase writes.
std::vector<std::string> records_under_test() {
  const size_t store = size_t{1} << 20;
  std::vector<std::string> records;
  for (const size_t size : {size_t{10}, size_t{20}, store - 10, 2 * store, size_t{30}}) {
    records.push_back(std::string(size, static_cast<char>('a' + records.size())) + "\r\n");
  }
  return records;
}

// How far the log has got, for the check at each step.
struct Progress {
  std::string flushed;               // in the log before the steps began
  std::vector<std::string> records;  // line ends included, in order
  size_t ended = 0;                  // records whose write has returned
  bool ending = false;               // records[ended] is being written
  int steps = 0;

  // The log with every record ended, and with the one being ended too.
  std::string whole_before() const {
    std::string text = flushed;
    for (size_t k = 0; k < ended; ++k) text += records[k];
    return text;
  }
  std::string whole_with_ending() const {
    return ending ? whole_before() + records[ended] : whole_before();
  }
};

// Writes every record to `channel`, the log, with `step` run at every
// change of the handler's view, then flushes the log. A signal may come
// between any two instructions of the log's writes, or cut one of them
// short: the step runs the handler's write as the signal would.
void write_with_handler_at_every_step(OutputChannel& channel, Progress& progress, void (*step)()) {
  LogView::set_step_for_testing(step);
  for (const std::string& record : progress.records) {
    progress.ending = true;
    channel.write_record(std::string_view(record).substr(0, record.size() - 2));
    progress.ending = false;
    ++progress.ended;
  }
  const int before_flush = progress.steps;
  channel.flush();
  LogView::set_step_for_testing(nullptr);
  EXPECT_GT(progress.steps, before_flush) << "the flush showed the handler nothing";
}

// ------------------------------------------------------ a regular file

// The log in a regular file, which the test cuts back after each run of
// the handler.
struct FileLog {
  Progress progress;
  std::string path;
  int fd = -1;
  off_t file_size = 0;  // at the step before
};
FileLog* file_under_test = nullptr;

// Runs the handler's write as a signal here would, with the file ending at
// `end`, checks the log, and cuts the file back to `end`. Each record ended
// before must be there once, the one being ended at most once, in order,
// then the message.
void run_handler_at(FileLog& log, off_t end, const char* when) {
  ASSERT_EQ(ftruncate(log.fd, end), 0);
  ASSERT_EQ(lseek(log.fd, end, SEEK_SET), end);
  write_interrupt_record(kMessage);
  const std::string found = testing::read_file(log.path);
  ASSERT_EQ(ftruncate(log.fd, end), 0);
  ASSERT_EQ(lseek(log.fd, end, SEEK_SET), end);
  const Progress& p = log.progress;
  if (found == p.whole_before() + kMessage || found == p.whole_with_ending() + kMessage) return;
  ADD_FAILURE() << "step " << p.steps << when << ", record " << p.ended
                << (p.ending ? " ending" : "") << ": the log holds " << found.size()
                << " bytes, not " << p.whole_before().size() << " and the message; it ends: "
                << found.substr(found.size() < 120 ? 0 : found.size() - 120);
}

// The hook at every step. Right after a write to the file, the handler
// also runs as if the signal had cut that write short after its first
// byte, half way and before its last byte: the file's offset tells it how
// far the write got.
void handler_at_this_step_of_a_file() {
  FileLog& log = *file_under_test;
  ++log.progress.steps;
  const off_t end = lseek(log.fd, 0, SEEK_CUR);
  run_handler_at(log, end, "");
  const off_t begin = log.file_size;
  log.file_size = end;
  if (end <= begin) return;
  const std::string written = testing::read_file(log.path).substr(static_cast<size_t>(begin));
  for (const off_t cut : {begin, begin + 1, begin + (end - begin) / 2, end - 1}) {
    run_handler_at(log, cut, " cut");
    ASSERT_EQ(pwrite(log.fd, written.data() + (cut - begin), static_cast<size_t>(end - cut), cut),
              end - cut);
  }
  ASSERT_EQ(lseek(log.fd, end, SEEK_SET), end);
}

// At every point where the handler's view or the file changes, the
// handler's write leaves each record the log had completed in the file
// once.
TEST(LogView, SignalAtAnyStepFindsEveryPendingRecordOnce) {
  testing::ScratchFolder dir;
  FileLog log;
  log.path = dir.path("log.txt");
  OutputChannel channel(unit::kLog, log.path);
  channel.mark_as_log();
  channel.write_record("header");
  channel.flush();
  log.progress.flushed = "header\r\n";
  log.progress.records = records_under_test();
  log.file_size = static_cast<off_t>(log.progress.flushed.size());
  log.fd = descriptor_of(log.path);
  ASSERT_GE(log.fd, 0);

  file_under_test = &log;
  write_with_handler_at_every_step(channel, log.progress, handler_at_this_step_of_a_file);
  file_under_test = nullptr;

  channel.close();
  EXPECT_TRUE(testing::read_file(log.path) == log.progress.whole_before());
}

// -------------------------------------------------------------- a pipe

// The reading end of a pipe, read all the time by a thread of its own, so
// that neither the log's writes nor the handler's wait for the test.
class PipeReader {
 public:
  explicit PipeReader(int fd) : fd_(fd), thread_([this] { read_until_stopped(); }) {}
  ~PipeReader() {
    stop_ = true;
    thread_.join();
  }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  // What came through the pipe since the last call, up to all it holds now.
  std::string take() {
    const std::lock_guard lock(mutex_);
    read_what_is_there();
    return std::exchange(text_, {});
  }

 private:
  void read_until_stopped() {
    while (!stop_) {
      pollfd in{fd_, POLLIN, 0};
      poll(&in, 1, 10);
      const std::lock_guard lock(mutex_);
      read_what_is_there();
    }
  }
  void read_what_is_there() {
    char buffer[65536];
    for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;) {
      text_.append(buffer, static_cast<size_t>(n));
    }
  }

  int fd_;  // without blocking
  std::mutex mutex_;
  std::string text_;
  std::atomic<bool> stop_{false};
  std::thread thread_;  // last: it starts once the rest is made
};

// The log on a pipe, where the handler's bytes follow the log's own and
// cannot be cut back: each step takes them out of what the pipe gave.
struct PipeLog {
  Progress progress;
  PipeReader* reader = nullptr;
  std::string taken;  // what the log's own writes put in the pipe so far
  // Bytes of the log the handler left out at the step before, as part of a
  // write under way; 0 when none. That write follows at once and must
  // bring the log this far.
  size_t owed = 0;
};
PipeLog* pipe_under_test = nullptr;

// The hook at every step. A pipe cannot tell how far a write got, so while
// one is under way the handler writes a line end and the message instead
// of the records: it may leave out the records of that write, which
// follows at once, and no other. Otherwise it writes every record the log
// completed and the pipe lacks once, then the message. Never a record
// twice.
void handler_at_this_step_of_a_pipe() {
  PipeLog& log = *pipe_under_test;
  const Progress& p = log.progress;
  ++log.progress.steps;
  log.taken += log.reader->take();
  if (log.taken.size() < log.owed) {
    ADD_FAILURE() << "step " << p.steps << ": the records the handler left out at the step before "
                  << "did not go out with the write under way";
  }
  log.owed = 0;
  write_interrupt_record(kMessage);
  const std::string handler = log.reader->take();
  const std::string before = p.whole_before();
  const std::string with_ending = p.whole_with_ending();
  const std::string found = log.taken + handler;
  if (found == before + kMessage || found == with_ending + kMessage) return;
  if (handler == std::string("\r\n") + kMessage && with_ending.starts_with(log.taken)) {
    if (log.taken.size() < before.size()) log.owed = before.size();
    return;
  }
  ADD_FAILURE() << "step " << p.steps << ", record " << p.ended << (p.ending ? " ending" : "")
                << ": the pipe took " << log.taken.size() << " bytes of the log, then "
                << handler.size() << " of the handler; the log holds " << before.size()
                << "; the handler's end: "
                << handler.substr(handler.size() < 120 ? 0 : handler.size() - 120);
}

// The same steps with the log on a pipe: no record twice, and none left
// out but those of a write under way.
TEST(LogView, SignalAtAnyStepOnAPipeFindsEveryPendingRecordOnce) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
  fcntl(ends[1], F_SETFL, 0);
  // Room for the largest part the handler writes at once, where the
  // system allows it: its writes then need not wait for the reader.
  fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
  PipeLog log;
  {
    PipeReader reader(ends[0]);
    log.reader = &reader;
    {
      OutputChannel channel(unit::kLog, "/proc/self/fd/" + std::to_string(ends[1]));
      channel.mark_as_log();
      channel.write_record("header");
      channel.flush();
      log.progress.flushed = "header\r\n";
      log.progress.records = records_under_test();
      log.taken = reader.take();
      EXPECT_EQ(log.taken, log.progress.flushed);

      pipe_under_test = &log;
      write_with_handler_at_every_step(channel, log.progress, handler_at_this_step_of_a_pipe);
      pipe_under_test = nullptr;
    }
    log.taken += reader.take();
    EXPECT_GE(log.taken.size(), log.owed) << "records left out at the last step never went out";
  }
  close(ends[1]);
  close(ends[0]);
  EXPECT_TRUE(log.taken == log.progress.whole_before()) << log.taken.size() << " bytes";
}

}  // namespace
}  // namespace torvalen
