#include "records/channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "records/fatal_stop.h"
#include "testing/files.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

using testing::read_file;
using testing::ScratchFolder;
using testing::write_file;
using namespace std::string_literals;

std::vector<std::string> all_records(InputChannel& channel) {
  std::vector<std::string> records;
  std::string_view record;
  while (channel.next_record(record)) records.emplace_back(record);
  return records;
}

TEST(OutputChannel, RecordsEndWithCrLfAndReplaceTheOldContent) {
  ScratchFolder dir;
  const std::string path = dir.path("result.txt");
  write_file(path, "an older and much longer content\nwith two lines\n");
  {
    OutputChannel channel(991, path + "   ");  // trailing blanks are not part of the name
    EXPECT_EQ(channel.path(), path);
    channel.write_record("first");
    channel.append("sec");
    channel.append('o');
    channel.append("nd");
    channel.end_record();
    channel.write_record("");
  }
  EXPECT_EQ(read_file(path), "first\r\nsecond\r\n\r\n");
}

TEST(OutputChannel, ManyRecordsReachTheFileInOrder) {
  ScratchFolder dir;
  const std::string path = dir.path("big.txt");
  const std::string record(99, 'r');
  const int count = 50000;  // about 5 MB: several blocks
  std::string expected;
  {
    OutputChannel channel(991, path);
    for (int i = 0; i < count; ++i) {
      std::string line = std::to_string(i) + record;
      channel.write_record(line);
      expected += line + "\r\n";
    }
  }
  EXPECT_TRUE(read_file(path) == expected);
}

// The log keeps its whole records in a store of fixed size, which an
// interrupt may read: records that fill it to the byte or overflow it, one
// longer than it, and one a writer builds by replacing the buffer's string
// all reach the file whole and in order.
TEST(OutputChannel, LogRecordsOfAnySizeReachTheFileInOrder) {
  ScratchFolder dir;
  const std::string path = dir.path("log.txt");
  const size_t store = size_t{1} << 20;
  std::string expected;
  {
    OutputChannel log(31, path);
    log.write_record("before the mark");
    expected += "before the mark\r\n";
    log.mark_as_log();
    char fill = 'a';
    for (const size_t size : {size_t{10}, store / 2, store / 2, 3 * store, size_t{5}, store - 2,
                              size_t{0}, store, store - 2}) {
      const std::string record(size, fill++);
      log.write_record(record);
      expected += record + "\r\n";
    }
    log.buffer() = std::string(100, 'z');
    log.end_record();
    expected += std::string(100, 'z') + "\r\n";
  }
  EXPECT_TRUE(read_file(path) == expected);
}

TEST(OutputChannel, CloseFlushesAndIsFinal) {
  ScratchFolder dir;
  const std::string path = dir.path("log.txt");
  OutputChannel channel(31, path);
  channel.write_record("kept");
  EXPECT_TRUE(channel.is_open());
  channel.close();
  EXPECT_FALSE(channel.is_open());
  EXPECT_EQ(read_file(path), "kept\r\n");
  channel.close();
}

TEST(OutputChannel, ConsoleRecordsShowAtOnce) {
  ::testing::internal::CaptureStdout();
  OutputChannel::console().write_record("  Sorting pedigree records...");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "  Sorting pedigree records...\r\n");
}

// Records of every length from 0 to 40 (a line end at every place of a
// block of bytes searched at once), their ends taking turns at LF, CR LF
// and CR.
std::pair<std::string, std::vector<std::string>> records_of_every_length() {
  const char* const ends[] = {"\n", "\r\n", "\r"};
  std::string content;
  std::vector<std::string> records;
  for (size_t length = 0; length <= 40; ++length) {
    std::string record;
    for (size_t k = 0; k < length; ++k) record.push_back(static_cast<char>('a' + k % 26));
    content += record + ends[length % 3];
    records.push_back(record);
  }
  return {content, records};
}

TEST(InputChannel, RecordEnds) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> records;
  };
  const auto [every_length, every_length_records] = records_of_every_length();
  const Case cases[] = {
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"last record without LF", "a\nb", {"a", "b"}},
      {"last record ending in CR", "a\nb\r", {"a", "b"}},
      // As old Macintosh programs and some spreadsheets end lines.
      {"CR alone", "a\rb\r\rc", {"a", "b", "", "c"}},
      {"every kind in one file", "a\rb\nc\r\nd\n\re", {"a", "b", "c", "d", "", "e"}},
      {"CR CR LF is a CR and a CR LF", "x\r\r\n\ry\n", {"x", "", "", "y"}},
      {"empty records", "\n\r\n\n", {"", "", ""}},
      {"empty file", "", {}},
      {"blanks stay", "  a b  \n", {"  a b  "}},
      // Only a NUL in the first 64 KB means binary data.
      {"a NUL beyond the first 64 KB is part of its record",
       "a\n" + std::string(65536, 'x') + "\nb\0c\n"s,
       {"a", std::string(65536, 'x'), "b\0c"s}},
      {"bytes of a mark later in the file", "a\n\xFF\xFE\n", {"a", "\xFF\xFE"}},
      // A UTF-8 byte order mark opening the file is no part of its first record.
      {"byte order mark",
       "\xEF\xBB\xBF"
       "a\nb\n",
       {"a", "b"}},
      {"byte order mark before an empty record", "\xEF\xBB\xBF\nb\n", {"", "b"}},
      {"byte order mark alone", "\xEF\xBB\xBF", {}},
      {"only a mark's first bytes", "\xEF\xBB", {"\xEF\xBB"}},
      {"a mark later in the file stays",
       "a\n\xEF\xBB\xBF"
       "b\n",
       {"a",
        "\xEF\xBB\xBF"
        "b"}},
      {"records of every length", every_length, every_length_records},
      {"a CR LF across a block of bytes",
       std::string(15, 'x') + "\r\n" + std::string(14, 'y') + "\r\r\nz",
       {std::string(15, 'x'), std::string(14, 'y'), "", "z"}},
  };
  ScratchFolder dir;
  for (const auto& c : cases) {
    const std::string path = dir.path("in.txt");
    write_file(path, c.content);
    InputChannel channel(unit::kInput, path);
    EXPECT_EQ(all_records(channel), c.records) << c.what;
    EXPECT_EQ(channel.records_read(), static_cast<long>(c.records.size())) << c.what;
    // A look at each record first leaves the same records to be read.
    channel.rewind();
    std::vector<std::string> read;
    std::string_view peeked;
    std::string_view record;
    while (channel.peek_record(peeked)) {
      const std::string look(peeked);
      ASSERT_TRUE(channel.next_record(record)) << c.what;
      EXPECT_EQ(record, look) << c.what;
      read.emplace_back(record);
    }
    EXPECT_EQ(read, c.records) << c.what;
  }
}

TEST(InputChannel, RewindStartsAgainAtTheFirstRecord) {
  ScratchFolder dir;
  const std::string path = dir.path("ped.txt");
  write_file(path, "one\ntwo\nthree\n");
  InputChannel channel(unit::kInput, path);
  std::string_view record;
  ASSERT_TRUE(channel.next_record(record));
  ASSERT_TRUE(channel.next_record(record));
  EXPECT_EQ(record, "two");
  channel.rewind();
  EXPECT_EQ(channel.records_read(), 0);
  EXPECT_EQ(all_records(channel), (std::vector<std::string>{"one", "two", "three"}));
  channel.rewind();
  EXPECT_EQ(all_records(channel).size(), 3u);
}

TEST(InputChannel, ByteOrderMarkIsSkippedAfterEveryRewind) {
  ScratchFolder dir;
  const std::string path = dir.path("ped.txt");
  write_file(path, "\xEF\xBB\xBFone\ntwo\n");
  InputChannel channel(unit::kInput, path);
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(all_records(channel), (std::vector<std::string>{"one", "two"})) << pass;
    channel.rewind();
  }
}

// A look at the next record leaves it to be read, at the start of the file
// (past a byte order mark), in the middle, and in a record that needs a
// refill of the buffer.
TEST(InputChannel, PeekLeavesTheRecordToBeRead) {
  ScratchFolder dir;
  const std::string path = dir.path("in.txt");
  const std::string long_record(3'000'000, 'p');
  write_file(path,
             "\xEF\xBB\xBF"
             "first\nsecond\n" +
                 long_record + "\nlast");
  InputChannel channel(unit::kInput, path);
  std::string_view peeked;
  std::string_view record;
  for (const std::string& expected :
       {std::string("first"), std::string("second"), long_record, std::string("last")}) {
    const long before = channel.records_read();
    ASSERT_TRUE(channel.peek_record(peeked));
    EXPECT_TRUE(peeked == expected);
    EXPECT_EQ(channel.records_read(), before);
    ASSERT_TRUE(channel.peek_record(peeked));
    ASSERT_TRUE(channel.next_record(record));
    EXPECT_TRUE(record == expected);
    EXPECT_EQ(channel.records_read(), before + 1);
  }
  EXPECT_FALSE(channel.peek_record(peeked));
  EXPECT_FALSE(channel.next_record(record));
}

// A pipe can be read once, but a second pass over it would find nothing.
TEST(ChannelDeathTest, RewindOfAPipeStopsWith7) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  ASSERT_EQ(write(ends[1], "a\nb\n", 4), 4);
  close(ends[1]);
  const std::string path = "/proc/self/fd/" + std::to_string(ends[0]);
  EXPECT_EXIT(
      {
        InputChannel channel(unit::kInput, path);
        std::string_view record;
        if (!channel.peek_record(record) || record != "a") std::_Exit(1);
        if (!channel.next_record(record) || record != "a") std::_Exit(1);
        channel.rewind();
      },
      ::testing::ExitedWithCode(fatal::kNotRewindable),
      "^torvalen: error 7: file read more than once cannot be rewound, channel 11, file /proc/");
  close(ends[0]);
}

TEST(InputChannel, VeryLongRecordsAcrossBufferRefills) {
  ScratchFolder dir;
  const std::string path = dir.path("long.txt");
  std::string long_record(10'000'000, 'x');
  for (size_t i = 0; i < long_record.size(); i += 4099)
    long_record[i] = static_cast<char>('a' + i % 26);
  std::string content;
  for (int i = 0; i < 3000; ++i)
    content += "short" + std::to_string(i) + "\r\n";  // fills part of a block
  const std::string last_record(2'500'000, 'z');      // longer than a first buffer, no line end
  content += long_record + "\r\n" + last_record + "\r";
  write_file(path, content);
  InputChannel channel(unit::kInput, path);
  std::vector<std::string> records = all_records(channel);
  ASSERT_EQ(records.size(), 3002u);
  EXPECT_EQ(records[2999], "short2999");
  EXPECT_TRUE(records[3000] == long_record);
  EXPECT_TRUE(records[3001] == last_record);
}

TEST(InputChannel, LastRecordWithoutLineEndFillingWholeBlocks) {
  ScratchFolder dir;
  const std::string path = dir.path("blocks.txt");
  for (size_t size : {size_t{1} << 20, size_t{1} << 21, (size_t{1} << 20) + 1}) {
    const std::string record(size, 'q');
    write_file(path, record);
    InputChannel channel(unit::kInput, path);
    std::vector<std::string> records = all_records(channel);
    ASSERT_EQ(records.size(), 1u) << size;
    EXPECT_TRUE(records[0] == record) << size;
  }
}

// The first fill of the buffer ends within a line end or right after it:
// CR LF split between two fills stays one line end, a CR alone stays one.
TEST(InputChannel, LineEndAtTheEdgeOfABufferFill) {
  ScratchFolder dir;
  const std::string path = dir.path("edge.txt");
  const size_t fill = size_t{1} << 20;
  for (size_t length : {fill - 2, fill - 1, fill}) {
    const std::string record(length, 'e');
    for (const std::string& end : {std::string("\r\n"), std::string("\r")}) {
      for (const std::string& rest : {"next" + end + "last", std::string()}) {
        write_file(path, record + end + rest);
        InputChannel channel(unit::kInput, path);
        const std::vector<std::string> records = all_records(channel);
        const size_t expected = rest.empty() ? 1 : 3;
        ASSERT_EQ(records.size(), expected) << length << " " << end.size() << " " << rest;
        EXPECT_TRUE(records[0] == record);
        if (!rest.empty()) {
          EXPECT_EQ(records[1], "next");
          EXPECT_EQ(records[2], "last");
        }
      }
    }
  }
}

// A file written by another thread into a pipe, which a channel reads as
// it comes through /proc/self/fd.
class FedPipe {
 public:
  FedPipe() {
    int ends[2];
    if (pipe(ends) != 0) std::abort();
    read_end_ = ends[0];
    write_end_ = ends[1];
  }
  ~FedPipe() {
    if (writer_.joinable()) writer_.join();
    ::close(read_end_);
  }
  std::string path() const { return "/proc/self/fd/" + std::to_string(read_end_); }
  // Writes `content` in small pieces, counting the bytes written, then
  // closes the pipe once `may_close` is set or ten seconds have passed.
  void feed(std::string content, const std::atomic<bool>* may_close = nullptr) {
    writer_ = std::thread([this, content = std::move(content), may_close] {
      for (size_t at = 0; at < content.size();) {
        const size_t n = std::min<size_t>(4096, content.size() - at);
        const ssize_t written = ::write(write_end_, content.data() + at, n);
        if (written <= 0) break;
        at += static_cast<size_t>(written);
        written_ = at;
      }
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (may_close != nullptr && !*may_close && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      closed_ = true;
      ::close(write_end_);
    });
  }
  size_t written() const { return written_; }
  bool closed() const { return closed_; }

 private:
  int read_end_ = -1;
  int write_end_ = -1;
  std::thread writer_;
  std::atomic<size_t> written_ = 0;
  std::atomic<bool> closed_ = false;
};

// Records of a file with CR line ends only come as the file is read: the
// lack of any LF does not make the channel read the whole file first.
TEST(InputChannel, CrOnlyFileIsReadAsItComes) {
  std::string content;
  const int count = 200'000;  // about 3 MB, a few times the buffer
  for (int i = 1; i <= count; ++i) content += "ID" + std::to_string(i) + " S D\r";
  FedPipe pipe;
  pipe.feed(content);
  InputChannel channel(unit::kInput, pipe.path());
  std::string_view record;
  ASSERT_TRUE(channel.next_record(record));
  EXPECT_TRUE(record == "ID1 S D");  // not printed: it may be the whole file
  EXPECT_LT(pipe.written(), content.size() / 2) << "read ahead far beyond the first record";
  long records = 1;
  std::string last;
  while (channel.next_record(record)) {
    ++records;
    last = record;
  }
  EXPECT_EQ(records, count);
  EXPECT_EQ(channel.records_read(), count);
  EXPECT_EQ(last, "ID" + std::to_string(count) + " S D");
}

// The look for binary data goes no further than 64 KB: a file without a
// line end, still being written, is opened before it ends.
TEST(InputChannel, PlainTextCheckWaitsForNoLineEnd) {
  std::atomic<bool> opened = false;
  FedPipe pipe;
  // Longer than the look for NUL bytes, which must stop at 64 KB.
  const std::string content(200'000, 'x');
  pipe.feed(content, &opened);
  {
    InputChannel channel(unit::kInput, pipe.path());
    EXPECT_FALSE(pipe.closed()) << "the open waited for the end of the file";
    opened = true;
    std::string_view record;
    ASSERT_TRUE(channel.next_record(record));
    EXPECT_TRUE(record == content);
  }
}

TEST(TrimRight, CutsTrailingBlanksOnly) {
  EXPECT_EQ(trim_right("  a b  "), "  a b");
  EXPECT_EQ(trim_right("    "), "");
  EXPECT_EQ(trim_right(""), "");
  EXPECT_EQ(trim_right("x\t"), "x\t");
}

// ------------------------------------------------------- failed opens

struct OpenFailureCase {
  const char* what;
  bool output;
  std::string path;
  int number;
  const char* text;
};

TEST(ChannelDeathTest, OpenFailuresStopNamingChannelAndPath) {
  ScratchFolder dir;
  write_file(dir.path("plain.txt"), "x\n");
  mkdir(dir.path("folder").c_str(), 0755);
  const OpenFailureCase cases[] = {
      {"missing input file", false, dir.path("absent.txt"), 29, "file not found"},
      {"missing folder, input", false, dir.path("nowhere/ped.txt"), 29, "file not found"},
      {"missing folder, output", true, dir.path("nowhere/out.txt"), 29, "file not found"},
      {"folder as output", true, dir.path("folder"), 30, "open failure"},
      {"folder as input", false, dir.path("folder"), 30, "open failure"},
      {"path through a file, output", true, dir.path("plain.txt/out.txt"), 30, "open failure"},
      {"path through a file, input", false, dir.path("plain.txt/in.txt"), 30, "open failure"},
  };
  for (const auto& c : cases) {
    const int channel = c.output ? 991 : 11;
    EXPECT_EXIT(
        {
          if (c.output) {
            OutputChannel out(channel, c.path);
          } else {
            InputChannel in(channel, c.path);
          }
        },
        ::testing::ExitedWithCode(c.number),
        "^torvalen: error " + std::to_string(c.number) + ": " + c.text + ", channel " +
            std::to_string(channel) + ", file " + c.path + "\r\n$")
        << c.what;
  }
}

// A file in another encoding than UTF-8 or ASCII, or compressed, or binary,
// stops the run when it is opened, before any record is used.
TEST(ChannelDeathTest, NotPlainTextStopsWith11) {
  struct Case {
    const char* what;
    std::string content;
    std::string found;
  };
  const std::string nul_byte =
      " holds a NUL byte, as text in UTF-16 without a byte order mark and compressed or other "
      "binary data do";
  const Case cases[] = {
      {"UTF-16 LE",
       "\xFF\xFE"
       "A\0 \0"
       "0\0\n\0"s,
       "it starts with a UTF-16 byte order mark"},
      {"UTF-16 BE",
       "\xFE\xFF\0A\0 \0"
       "0\0\n"s,
       "it starts with a UTF-16 byte order mark"},
      {"UTF-32 LE",
       "\xFF\xFE\0\0"
       "A\0\0\0"s,
       "it starts with a UTF-32 byte order mark"},
      {"UTF-32 BE", "\0\0\xFE\xFF\0\0\0A"s, "it starts with a UTF-32 byte order mark"},
      {"UTF-16 mark alone", "\xFF\xFE", "it starts with a UTF-16 byte order mark"},
      // gzip with a file name and a time that holds a CR before any NUL.
      {"gzip", "\x1F\x8B\x08\x08\x0D\x41\x42\x43\x00\x03ped.txt\x00"s,
       "it starts with the signature of gzip data"},
      {"UTF-16 LE without a mark",
       "A\0 \0"
       "0\0 \0"
       "0\0\n\0"s,
       "line 1" + nul_byte},
      {"UTF-16 LE without a mark, first line empty", "\n\0A\0\n\0"s, "line 2" + nul_byte},
      {"UTF-16 BE without a mark, first line empty", "\0\n\0A\0\n"s, "line 1" + nul_byte},
      {"after blank lines of every line end", " \r\n\t\n\r x\0y\n"s, "line 4" + nul_byte},
      // A PNG's signature is a line of text; its first chunk's length is not.
      {"a PNG", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "line 3" + nul_byte},
      {"a NUL in the last byte of the first 64 KB", std::string(65535, 'x') + "\0"s,
       "line 1" + nul_byte},
      {"after a UTF-8 mark",
       "\xEF\xBB\xBF"
       "A\0\n"s,
       "line 1" + nul_byte},
  };
  ScratchFolder dir;
  const std::string path = dir.path("ped.txt");
  for (const auto& c : cases) {
    write_file(path, c.content);
    EXPECT_EXIT(InputChannel(unit::kInput, path), ::testing::ExitedWithCode(fatal::kNotPlainText),
                "^torvalen: error 11: file is not plain text: " + c.found +
                    "; save it as UTF-8 or ASCII text, channel 11, file " + path + "\r\n$")
        << c.what;
  }
}

// A file read again is checked again: one saved as UTF-16 between two passes
// stops at the rewind.
TEST(ChannelDeathTest, RewindChecksForPlainTextAgain) {
  ScratchFolder dir;
  const std::string path = dir.path("ped.txt");
  write_file(path, "A 0 0\n");
  EXPECT_EXIT(
      {
        InputChannel channel(unit::kInput, path);
        if (all_records(channel).size() != 1) std::_Exit(1);
        write_file(path,
                   "A\0 \0"
                   "0\0 \0"
                   "0\0\n\0"s);
        channel.rewind();
      },
      ::testing::ExitedWithCode(fatal::kNotPlainText), "^torvalen: error 11: file is not plain");
}

// A read the system fails is no end of the file. Reading this process's
// memory from address 0 fails with EIO, as a failing disk does.
TEST(ChannelDeathTest, ReadFailureStopsWith12) {
  EXPECT_EXIT(InputChannel(unit::kInput, "/proc/self/mem"),
              ::testing::ExitedWithCode(fatal::kReadFailure),
              "^torvalen: error 12: read failure: Input/output error, channel 11, file "
              "/proc/self/mem\r\n$");
}

// In a death test's child: the superuser passes every permission check,
// so the child gives up its rights first.
void act_as_nobody() {
  if (geteuid() != 0) return;
  if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
}

TEST(ChannelDeathTest, PermissionDeniedStopsWith9) {
  ScratchFolder dir;
  const std::string locked = dir.path("locked.txt");
  write_file(locked, "x\n");
  chmod(dir.path().c_str(), 0755);
  chmod(locked.c_str(), 0);
  EXPECT_EXIT(
      {
        act_as_nobody();
        InputChannel in(11, locked);
      },
      ::testing::ExitedWithCode(9),
      "^torvalen: error 9: permission to access file denied, channel 11, file " + locked + "\r\n$");
  EXPECT_EXIT(
      {
        act_as_nobody();
        OutputChannel out(991, locked);
      },
      ::testing::ExitedWithCode(9), "error 9: permission to access file denied, channel 991");
}

TEST(ChannelDeathTest, FailedWriteStopsWith38AndKeepsOtherRecords) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  ScratchFolder dir;
  const std::string log = dir.path("log.txt");
  EXPECT_EXIT(
      {
        OutputChannel log_channel(31, log);
        log_channel.write_record("header");
        log_channel.write_record("counts");
        OutputChannel full(991, "/dev/full");
        full.write_record("lost");
        full.flush();
      },
      ::testing::ExitedWithCode(38),
      "^torvalen: error 38: error during write, channel 991, file /dev/full\r\n$");
  EXPECT_EQ(read_file(log), "header\r\ncounts\r\n");
}

}  // namespace
}  // namespace torvalen
