/*
 * Checks the exact text of table dumps for each key kind. A record is the index right-aligned in
 * ten columns, one blank, then the key, and each line ends in CR LF. An empty table still creates
 * an empty file. A file that cannot be opened ends the run with a message naming the dump channel.
 */
#include "tables/table_dump.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "records/number_format.h"
#include "tables/modtable.h"
#include "testing/files.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

using testing::read_file;

// A real as the dump writes it: the general form of the records unit.
std::string general(float x) {
  // Expected reals come from the records unit's own general-form writer, so the tests follow
  // whatever digits that writer produces.
  std::string text;
  append_general_real(text, static_cast<double>(x));
  return text;
}

TEST(TableDump, TextKeysKeepTheirTrailingBlanks) {
  // A table of 5-character texts with capacity 16; the shorter key "abc" is written padded with
  // blanks to that width.
  TABLECHAR_T table(5, 16);
  table.ADD("abc");
  table.ADD("vwxyz");
  const testing::ScratchFolder folder;
  const std::string path = folder.path("dump_text_5.txt");
  table.WRITETABLE(path + "   ");  // trailing blanks are not part of the name
  EXPECT_EQ(read_file(path), "         1 abc  \r\n         2 vwxyz\r\n");

  // Without a capacity this table is 25 wide: "abc" plus 22 blanks. The second dump to the same
  // path leaves only its own record, so the file is rewritten, not appended to.
  TABLECHAR_T wide(25);
  wide.ADD("abc");
  wide.WRITETABLE(path);
  EXPECT_EQ(read_file(path), "         1 abc" + std::string(22, ' ') + "\r\n");
}

TEST(TableDump, RecordsFollowIndicesNotSlots) {
  TABLEINT32_T table(2);
  // Four keys into a table built for 2 force growth, which moves keys to other slots; the dump
  // still lists them by index, int32 extremes included.
  for (const int32_t key : {5, -7, 2147483647, -2147483647 - 1}) table.ADD(key);
  ASSERT_GT(table.GETSIZE(), 2);
  const testing::ScratchFolder folder;
  const std::string path = folder.path("dump_int.txt");
  table.WRITETABLE(path);
  EXPECT_EQ(read_file(path),
            "         1 5\r\n"
            "         2 -7\r\n"
            "         3 2147483647\r\n"
            "         4 -2147483648\r\n");
}

TEST(TableDump, RealKeysInGeneralForm) {
  TABLEREAL32_T table(std::nullopt);
  table.ADD(1.5f);
  table.ADD(-0.1f);
  const testing::ScratchFolder folder;
  const std::string path = folder.path("dump_real.txt");
  table.WRITETABLE(path);
  // -0.1f widened to double is not exactly -0.1, so the expected text is built by general().
  EXPECT_EQ(read_file(path),
            "         1 " + general(1.5f) + "\r\n         2 " + general(-0.1f) + "\r\n");
}

TEST(TableDump, VectorKeysOneItemPerElement) {
  // Vector keys of length 3: each element becomes its own item after the index, one blank apart.
  TABLE_ARRINT32_T ints(3, 8);
  ints.ADD(std::vector<int32_t>{1, -2, 30});
  ints.ADD(std::vector<int32_t>{0, 0, 0});
  const testing::ScratchFolder folder;
  const std::string path = folder.path("dump_arr_int.txt");
  ints.WRITETABLE(path);
  EXPECT_EQ(read_file(path), "         1 1 -2 30\r\n         2 0 0 0\r\n");

  TABLE_ARRREAL32_T reals(2, 8);
  reals.ADD(std::vector<float>{0.5f, -3.0f});
  reals.WRITETABLE(path);
  EXPECT_EQ(read_file(path), "         1 " + general(0.5f) + " " + general(-3.0f) + "\r\n");
}

TEST(TableDump, EmptyTableWritesAnEmptyFile) {
  const testing::ScratchFolder folder;
  const std::string path = folder.path("dump_empty.txt");
  // WRITETABLE works on a const table.
  const TABLECHAR_T table(25);
  table.WRITETABLE(path);
  std::ifstream in(path, std::ios::binary);
  // The file must exist even though it has no records.
  ASSERT_TRUE(in.good());
  EXPECT_EQ(read_file(path), "");
}

// The path lies in a directory that does not exist, so the open fails; the child must exit with a
// nonzero status.
TEST(TableDumpDeathTest, FileThatCannotBeOpenedEndsTheRun) {
  const testing::ScratchFolder folder;
  TABLEINT32_T table(4);
  table.ADD(1);
  EXPECT_EXIT(
      table.WRITETABLE(folder.path("no_such_directory/dump.txt")),
      [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "channel 992");
}

}  // namespace
}  // namespace torvalen
