#include "run/counting_pass.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "records/channel.h"
#include "testing/log_lines.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

using testing::file_line;
using testing::ScratchFolder;

constexpr std::string_view kTooFew = " Too few values; record skipped. Check ";
constexpr std::string_view kNoId = " No ID; record skipped. Check ";
constexpr std::string_view kUnreadable = " Unreadable record skipped. Check ";

TEST(CountDataRecords, CountsUsedRecordsAndLogsEachSkippedOneOnce) {
  // Fields 1 and 3 kept: line 3 is blank, line 4 too short, lines 5 and 7
  // have a blank ID, one of them through quotes; the slash of E/1 on line 8
  // belongs to the ID, line 9 cannot be read, and the slash after a blank on
  // line 10 cuts it short.
  const std::string content =
      "A x 1\nB y 2\n  \nC z\n,w,3\nD v 4\n'' u 5\nE/1 t 6\n'G s 7\nH /r 8\n";
  struct Case {
    BlankId blank_id;
    int32_t count;
    std::vector<std::pair<std::string_view, int32_t>> logged;  // text, line
  };
  const Case cases[] = {
      {BlankId::kUsed, 6, {{kTooFew, 4}, {kUnreadable, 9}, {kTooFew, 10}}},
      {BlankId::kSkipped,
       4,
       {{kTooFew, 4}, {kNoId, 5}, {kNoId, 7}, {kUnreadable, 9}, {kTooFew, 10}}},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    const std::string file = folder.write("data.txt", content);
    {
      InputChannel channel(unit::kInput, file);
      OutputChannel log(unit::kLog, folder.path("log.txt"));
      EXPECT_EQ(count_data_records(channel, {0, 2}, c.blank_id, log), c.count);
      std::string_view record;
      EXPECT_FALSE(channel.next_record(record)) << "read to the end";
    }
    std::string expected;
    for (const auto& [text, line] : c.logged) expected += file_line(text, file, line);
    EXPECT_EQ(folder.read("log.txt"), expected);
  }
}

TEST(CountDataRecords, UnreadableRecordIsSkippedAndWarnedOnConsoleAndLog) {
  ScratchFolder folder;
  const std::string file = folder.write("data.txt", "A\nB\n" + std::string(2049, 'x') + "\nC\nD\n");
  std::string console;
  {
    InputChannel channel(unit::kInput, file);
    OutputChannel log(unit::kLog, folder.path("log.txt"));
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(count_data_records(channel, {0}, BlankId::kUsed, log), 4);
    console = ::testing::internal::GetCapturedStdout();
  }
  const std::string warning = file_line(kUnreadable, file, 3);
  EXPECT_EQ(console, warning);
  EXPECT_EQ(folder.read("log.txt"), warning);
}

// The later passes see IDs cut to 25 characters; the count must agree.
TEST(IsBlankId, OnlyTheFirstTwentyFiveCharactersCount) {
  EXPECT_TRUE(is_blank_id(""));
  EXPECT_TRUE(is_blank_id(std::string(25, ' ') + "X"));
  EXPECT_FALSE(is_blank_id(std::string(24, ' ') + "X"));
}

}  // namespace
}  // namespace torvalen
