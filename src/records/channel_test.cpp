#include "records/channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "records/fatal_stop.h"
#include "testing/files.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

using testing::read_file;
using testing::ScratchFolder;
using testing::write_file;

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

TEST(InputChannel, RecordEnds) {
  struct Case {
    const char* what;
    std::string content;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"LF", "a\nb\n", {"a", "b"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}},
      {"last record without LF", "a\nb", {"a", "b"}},
      {"last record ending in CR", "a\nb\r", {"a", "b"}},
      {"only the CR before LF is dropped", "x\r\r\n\ry\n", {"x\r", "\ry"}},
      {"empty records", "\n\r\n\n", {"", "", ""}},
      {"empty file", "", {}},
      {"blanks stay", "  a b  \n", {"  a b  "}},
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
  };
  ScratchFolder dir;
  for (const auto& c : cases) {
    const std::string path = dir.path("in.txt");
    write_file(path, c.content);
    InputChannel channel(unit::kInput, path);
    EXPECT_EQ(all_records(channel), c.records) << c.what;
    EXPECT_EQ(channel.records_read(), static_cast<long>(c.records.size())) << c.what;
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
