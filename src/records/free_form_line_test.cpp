/*
 * Tests the free-form output layout through free_form_text, which returns a statement's records
 * joined and ended by CR LF, and once through write_free_form to show that an OutputChannel
 * receives the same records. The expected strings fix the column arithmetic: a text that opens a
 * record gets one blank before it, integers take 12 right-aligned columns (a 64-bit one widens
 * only past 11 digits), reals take 24, and an item that would pass column 80 starts the next
 * record.
 */
#include "records/free_form_line.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

// The initializer list is wrapped as a span so a case can be written inline; its backing array
// lives for the whole call, so the span stays valid while free_form_text reads it.
std::string text_of(std::initializer_list<LineItem> items) {
  return free_form_text(std::span<const LineItem>(items.begin(), items.size()));
}

std::string repeated(char c, size_t n) { return std::string(n, c); }

// Worked columns: the 59-character label after its opening blank ends at column 60, and 60 + 12 =
// 72 still fits in 80, so the integer stays on the record, right-aligned with 10 blanks before
// "42".
TEST(FreeFormLine, IntegerAfterLongLabelGivesA72ColumnRecord) {
  const std::string label = " Number of individuals with a record in the pedigree file: ";
  ASSERT_EQ(label.size(), 59u);
  std::string record = text_of({label, int32_t{42}});
  EXPECT_EQ(record, " " + label + std::string(10, ' ') + "42\r\n");
  EXPECT_EQ(record.size(), 72u + 2u);
}

// Texts touch without a blank, so the record reaches 1 + 38 + 25 + 11 = 75 columns; an integer
// needs 12 and 75 + 12 = 87 passes 80, so 123 opens a new record with 9 blanks before it.
TEST(FreeFormLine, IntegerThatNoLongerFitsStartsTheNextRecord) {
  const std::string label = repeated('L', 38);
  const std::string id = repeated('I', 25);
  std::string record = text_of({label, id, " in record ", int32_t{123}});
  EXPECT_EQ(record, " " + label + id + " in record \r\n" + "         123\r\n");
}

// The label ends at column 17 and 17 + 100 passes 80, so the name starts a record of its own and
// is cut into a piece of 79 and a piece of 21, each after an opening blank.
TEST(FreeFormLine, LongNameIsCutInto79CharacterPieces) {
  const std::string label = "Pedigree file : ";
  ASSERT_EQ(label.size(), 16u);
  std::string name;
  for (int i = 0; i < 100; ++i) name.push_back(static_cast<char>('a' + i % 26));
  EXPECT_EQ(text_of({label, name}), " " + label + "\r\n" + " " + name.substr(0, 79) + "\r\n" + " " +
                                        name.substr(79) + "\r\n");
}

struct LayoutCase {
  const char* what;
  std::vector<LineItem> items;
  std::string expected;
};

TEST(FreeFormLine, Layouts) {
  const std::string t67 = repeated('t', 67);
  const std::string t68 = repeated('t', 68);
  const std::string t70 = repeated('s', 70);
  const std::string t79 = repeated('u', 79);
  const std::string t80 = repeated('v', 80);
  const std::string t158 = repeated('w', 158);
  // Boundary cases: a 12-column integer, a blank and 67 characters make exactly 80, while 68 make
  // 81 and move the text on; three reals fill 72 columns and a fourth would reach 96; 1 + 70 + 15
  // = 86 moves the second text; an integer of 12 digits takes 13 columns (its digits and one
  // blank) rather than overflowing its 12.
  const LayoutCase cases[] = {
      {"empty list", {}, "\r\n"},
      {"empty text", {std::string_view()}, " \r\n"},
      {"texts touch", {std::string_view("ab"), std::string_view("cd ")}, " abcd \r\n"},
      {"integer opens without blank", {int32_t{-7}}, "          -7\r\n"},
      {"text after number gets a blank",
       {int32_t{42}, std::string_view("abc")},
       "          42 abc\r\n"},
      {"integer after text", {std::string_view("n ="), int32_t{5}}, " n =           5\r\n"},
      {"six integers fill 72 columns",
       {int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}, int32_t{5}, int32_t{6}},
       "           1           2           3           4           5           6\r\n"},
      {"seventh integer wraps",
       {int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}, int32_t{5}, int32_t{6}, int32_t{7}},
       "           1           2           3           4           5           6\r\n"
       "           7\r\n"},
      // A count of a file's records is 64-bit: laid out as a 32-bit one
      // while it fits 12 columns, widened beyond them, never asterisks.
      {"64-bit count as a 32-bit one",
       {std::string_view("n ="), int64_t{5}},
       " n =           5\r\n"},
      {"64-bit count of 11 digits", {int64_t{99'999'999'999}}, " 99999999999\r\n"},
      {"64-bit count of 12 digits widens", {int64_t{100'000'000'000}}, " 100000000000\r\n"},
      {"largest 64-bit count", {int64_t{INT64_MAX}}, " 9223372036854775807\r\n"},
      {"real after text", {std::string_view("x"), 0.5}, " x  0.500000000000000     \r\n"},
      {"fourth real wraps",
       {0.5, 0.5, 0.5, 1e-5},
       "  0.500000000000000       0.500000000000000       0.500000000000000     \r\n"
       "  1.000000000000000E-005\r\n"},
      {"text with its blank fits exactly after a number",
       {int32_t{1}, std::string_view(t67)},
       "           1 " + t67 + "\r\n"},
      {"text one column too long goes to the next record",
       {int32_t{1}, std::string_view(t68)},
       "           1\r\n " + t68 + "\r\n"},
      {"text that does not fit after text",
       {std::string_view(t70), std::string_view("fifteen chars..")},
       " " + t70 + "\r\n fifteen chars..\r\n"},
      {"79 characters fill one record", {std::string_view(t79)}, " " + t79 + "\r\n"},
      {"80 characters need two", {std::string_view(t80)}, " " + t80.substr(0, 79) + "\r\n v\r\n"},
      {"158 characters: two full pieces",
       {std::string_view(t158)},
       " " + t158.substr(0, 79) + "\r\n " + t158.substr(79) + "\r\n"},
      {"trailing blanks of a text stay", {std::string_view("id   ")}, " id   \r\n"},
  };
  // Each failure is tagged with the case's description, since all cases share one test.
  for (const auto& c : cases) {
    EXPECT_EQ(free_form_text(c.items), c.expected) << c.what;
  }
}

// Three statements on one channel: the second, with no items, must write an empty record of its
// own, and the seven integers wrap after the sixth exactly as free_form_text does.
TEST(FreeFormLine, WritesTheSameRecordsToAChannel) {
  testing::ScratchFolder dir;
  const std::string path = dir.path("log.txt");
  {
    // Scoped so that the channel is destroyed before read_file checks the content written to the
    // file.
    OutputChannel channel(31, path);
    write_free_form(channel, {std::string_view("Count:"), int32_t{3}});
    write_free_form(channel, {});
    write_free_form(channel, {int32_t{1}, int32_t{2}, int32_t{3}, int32_t{4}, int32_t{5},
                              int32_t{6}, int32_t{7}});
  }
  EXPECT_EQ(testing::read_file(path),
            " Count:           3\r\n"
            "\r\n"
            "           1           2           3           4           5           6\r\n"
            "           7\r\n");
}

}  // namespace
}  // namespace torvalen
