#include "records/log_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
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

// The log as the test writes it, for the check at each step.
struct LogUnderTest {
  std::string path;
  int fd = -1;
  std::string flushed;               // in the file before the steps began
  std::vector<std::string> records;  // line ends included, in order
  size_t ended = 0;                  // records whose write has returned
  bool ending = false;               // records[ended] is being written
  off_t file_size = 0;               // at the step before
  int steps = 0;
};
LogUnderTest* under_test = nullptr;

// Runs the handler's write as a signal here would, with the file ending at
// `end`, checks the log, and cuts the file back to `end`. Each record ended
// before must be there once, the one being ended at most once, in order,
// then the message.
void run_handler_at(LogUnderTest& log, off_t end, const char* when) {
  ASSERT_EQ(ftruncate(log.fd, end), 0);
  ASSERT_EQ(lseek(log.fd, end, SEEK_SET), end);
  write_interrupt_record(kMessage);
  const std::string found = testing::read_file(log.path);
  ASSERT_EQ(ftruncate(log.fd, end), 0);
  ASSERT_EQ(lseek(log.fd, end, SEEK_SET), end);
  std::string expected = log.flushed;
  for (size_t k = 0; k < log.ended; ++k) expected += log.records[k];
  if (found == expected + kMessage) return;
  if (log.ending && found == expected + log.records[log.ended] + kMessage) return;
  ADD_FAILURE() << "step " << log.steps << when << ", record " << log.ended
                << (log.ending ? " ending" : "") << ": the log holds " << found.size()
                << " bytes, not " << expected.size() << " and the message; it ends: "
                << found.substr(found.size() < 120 ? 0 : found.size() - 120);
}

// The hook at every step. Right after a write to the file, the handler
// also runs as if the signal had cut that write short after its first
// byte, half way and before its last byte: the file's offset tells it how
// far the write got.
void handler_at_this_step() {
  LogUnderTest& log = *under_test;
  ++log.steps;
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

// A signal may come between any two instructions of the log's writes, or
// cut one of them short. At every point where the handler's view or the
// file changes, the handler's write leaves each record the log had
// completed in the file once: records kept in the store, one that makes the
// store overflow, one longer than the store, and the flush at the end of a
// phase.
TEST(LogView, SignalAtAnyStepFindsEveryPendingRecordOnce) {
  testing::ScratchFolder dir;
  LogUnderTest log;
  log.path = dir.path("log.txt");
  OutputChannel channel(unit::kLog, log.path);
  channel.mark_as_log();
  channel.write_record("header");
  channel.flush();
  log.flushed = "header\r\n";
  log.file_size = static_cast<off_t>(log.flushed.size());
  log.fd = descriptor_of(log.path);
  ASSERT_GE(log.fd, 0);
  const size_t store = size_t{1} << 20;
  for (const size_t size : {size_t{10}, size_t{20}, store - 10, 2 * store, size_t{30}}) {
    log.records.push_back(std::string(size, static_cast<char>('a' + log.records.size())) + "\r\n");
  }

  under_test = &log;
  LogView::set_step_for_testing(handler_at_this_step);
  for (const std::string& record : log.records) {
    log.ending = true;
    channel.write_record(std::string_view(record).substr(0, record.size() - 2));
    log.ending = false;
    ++log.ended;
  }
  const int before_flush = log.steps;
  channel.flush();
  LogView::set_step_for_testing(nullptr);
  under_test = nullptr;
  EXPECT_GT(log.steps, before_flush) << "the flush showed the handler nothing";

  channel.close();
  std::string whole = log.flushed;
  for (const std::string& record : log.records) whole += record;
  EXPECT_TRUE(testing::read_file(log.path) == whole);
}

}  // namespace
}  // namespace torvalen
