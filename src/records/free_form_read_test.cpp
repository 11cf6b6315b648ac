/*
 * Tests list-directed reads and whole-line reads. The fixture writes each case to a file in a
 * scratch folder and opens it on an InputChannel, so several reads from one channel show what each
 * read leaves for the next; reads from a text call read_free_form, read_free_form_status and
 * read_whole_real directly. Tables of cases cover separators, null values, slashes, repeat counts,
 * quotes, record ends, the end-of-file statuses, number syntax and range, the reported length of a
 * cut text, the trace of a read and the exit code and message of a fatal stop.
 */
#include "records/free_form_read.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

using testing::ScratchFolder;
using testing::write_file;

// Reads from small files made for each case.
class FreeFormReadTest : public ::testing::Test {
 protected:
  // Opens a file holding `content` on channel 11.
  InputChannel& open_with(const std::string& content) {
    // A counter gives each case a file of its own, so earlier files stay in place while their
    // channels are still open.
    const std::string path = dir_.path("input" + std::to_string(files_++) + ".txt");
    write_file(path, content);
    // Channels are held through unique_ptr, so the reference returned stays valid when the vector
    // grows; they live as long as the fixture.
    channels_.push_back(std::make_unique<InputChannel>(unit::kInput, path));
    return *channels_.back();
  }

 private:
  // Declared before channels_, so it is destroyed after them: every channel is gone before the
  // folder and its files are removed.
  ScratchFolder dir_;
  int files_ = 0;
  std::vector<std::unique_ptr<InputChannel>> channels_;
};

// Three text items of 5 characters, read again and again from one file.
struct TextRead {
  // Expected status of one read, and the contents of the three 5-character items after it.
  int status;
  std::array<const char*, 3> items;
};
struct TextReadCase {
  const char* what;
  std::string file;
  std::vector<TextRead> reads;
};

// Items start as "prev1", "prev2" and "prev3", so an item that receives no value shows its old
// content; values shorter than 5 characters are blank-padded and longer ones cut.
TEST_F(FreeFormReadTest, TextItems) {
  // Worked cases: in "2*,D1" the two nulls count as a value, so the comma after them is their
  // separator, not a third null; "5*Z" is capped at the three items; after "A1 S1 / D1" the rest
  // of the record is dropped because the next read always starts on a new record; "A1,,D1" and
  // "A1, ,D1" both give a null to the second item.
  const TextReadCase cases[] = {
      {"blanks separate", "A1 S1 D1\n", {{0, {"A1   ", "S1   ", "D1   "}}}},
      {"tabs and CR are blanks", "\tA1\t\tS1 \r D1\r\n", {{0, {"A1   ", "S1   ", "D1   "}}}},
      {"comma with blanks around is one separator",
       "A1 , S1 ,D1\n",
       {{0, {"A1   ", "S1   ", "D1   "}}}},
      {"two commas give a null value", "A1,,D1\n", {{0, {"A1   ", "prev2", "D1   "}}}},
      {"commas with only blanks between", "A1, ,D1\n", {{0, {"A1   ", "prev2", "D1   "}}}},
      {"leading comma is a null value", ",S1,D1\n", {{0, {"prev1", "S1   ", "D1   "}}}},
      {"null keeps the previous read's value",
       "A1 S1 D1\nA2,,D2\n",
       {{0, {"A1   ", "S1   ", "D1   "}}, {0, {"A2   ", "S1   ", "D2   "}}}},
      {"slash ends the read",
       "A1 S1 / D1\nA2 S2 D2\n",
       {{0, {"A1   ", "S1   ", "prev3"}}, {0, {"A2   ", "S2   ", "D2   "}}}},
      {"slash right after a value", "A1/S1\n", {{0, {"A1   ", "prev2", "prev3"}}}},
      {"slash alone", "/\n", {{0, {"prev1", "prev2", "prev3"}}}},
      {"repeat count", "2*X D1\n", {{0, {"X    ", "X    ", "D1   "}}}},
      {"repeat count beyond the items", "5*Z\n", {{0, {"Z    ", "Z    ", "Z    "}}}},
      {"repeated nulls", "2* D1\n", {{0, {"prev1", "prev2", "D1   "}}}},
      {"repeated nulls then a comma", "2*,D1\n", {{0, {"prev1", "prev2", "D1   "}}}},
      {"repeated quoted value", "A1 2*'a b'\n", {{0, {"A1   ", "a b  ", "a b  "}}}},
      {"asterisk without digits is text", "*5 x*y 3x*\n", {{0, {"*5   ", "x*y  ", "3x*  "}}}},
      {"quoted value keeps its blank", "'A B' S1 D1\n", {{0, {"A B  ", "S1   ", "D1   "}}}},
      {"doubled quotes", "'it''s' \"q\"\"x\" ''\n", {{0, {"it's ", "q\"x  ", "     "}}}},
      {"separators inside quotes", "'a/b,c' \"d e\" x\n", {{0, {"a/b,c", "d e  ", "x    "}}}},
      {"quoted value over a record end", "'AB\nCD' S1 D1\n", {{0, {"ABCD ", "S1   ", "D1   "}}}},
      {"long value is cut on the right",
       "ABCDEFGH 'IJKLMNOP' D1\n",
       {{0, {"ABCDE", "IJKLM", "D1   "}}}},
      {"too few values: the next record",
       "A1 S1\nD1 X\nA2 S2 D2\n",
       {{0, {"A1   ", "S1   ", "D1   "}}, {0, {"A2   ", "S2   ", "D2   "}}}},
      {"blank records are passed over",
       "A1\n\n   \n\t\r\nS1 D1\n",
       {{0, {"A1   ", "S1   ", "D1   "}}}},
      {"blank records before a read", "\n\nA1 S1 D1\n", {{0, {"A1   ", "S1   ", "D1   "}}}},
      {"comma ending a record is the separator",
       "A1,S1,\nD1\n",
       {{0, {"A1   ", "S1   ", "D1   "}}}},
      {"comma after a comma on the next record is null",
       "A1,\n,D1\n",
       {{0, {"A1   ", "prev2", "D1   "}}}},
      {"too many values: the rest is skipped",
       "A1 S1 D1 X Y\nA2 S2 D2 Z\n",
       {{0, {"A1   ", "S1   ", "D1   "}}, {0, {"A2   ", "S2   ", "D2   "}}}},
      {"CR LF reads like LF",
       "A1 S1 D1\r\nA2 S2 D2\r\n",
       {{0, {"A1   ", "S1   ", "D1   "}},
        {0, {"A2   ", "S2   ", "D2   "}},
        {kReadEnd, {"A2   ", "S2   ", "D2   "}}}},
      {"last record without line end",
       "A1 S1 D1\nA2 S2 D2",
       {{0, {"A1   ", "S1   ", "D1   "}},
        {0, {"A2   ", "S2   ", "D2   "}},
        {kReadEnd, {"A2   ", "S2   ", "D2   "}}}},
      // An end of the file within a read's values is no quiet end.
      {"end of file keeps what was filled",
       "A1 S1\n",
       {{kReadCutShort, {"A1   ", "S1   ", "prev3"}}}},
      {"end of file inside quotes", "A1 'S1\n", {{kReadCutShort, {"A1   ", "prev2", "prev3"}}}},
      {"end of file after a null value",
       "A1 S1 D1\n,\n\n",
       {{0, {"A1   ", "S1   ", "D1   "}}, {kReadCutShort, {"A1   ", "S1   ", "D1   "}}}},
      {"an open quote takes every record after it",
       "'A1 S1 D1\nA2 S2 D2\n",
       {{kReadCutShort, {"prev1", "prev2", "prev3"}}}},
      {"empty file", "", {{kReadEnd, {"prev1", "prev2", "prev3"}}}},
      {"only blank records", "\n  \n", {{kReadEnd, {"prev1", "prev2", "prev3"}}}},
      {"zero repeat count", "0*A\n", {{fatal::kSyntaxError, {"prev1", "prev2", "prev3"}}}},
  };
  // Items are set once per case, not per read, so a null in a later read keeps the value an
  // earlier read gave.
  for (const auto& c : cases) {
    InputChannel& channel = open_with(c.file);
    std::string a = "prev1", s = "prev2", d = "prev3";
    for (size_t r = 0; r < c.reads.size(); ++r) {
      // Each string becomes a text item whose length is its current size, 5.
      int status = read_free_form(channel, {a, s, d});
      EXPECT_EQ(status, c.reads[r].status) << c.what << ", read " << r;
      EXPECT_EQ(a, c.reads[r].items[0]) << c.what << ", read " << r;
      EXPECT_EQ(s, c.reads[r].items[1]) << c.what << ", read " << r;
      EXPECT_EQ(d, c.reads[r].items[2]) << c.what << ", read " << r;
    }
  }
}

// An unquoted value of 2048 characters is taken and cut to the item; one of 2049 is refused with
// 59 before any item is filled; a quoted value of 2050 is taken, since the limit applies only to
// unquoted values.
TEST_F(FreeFormReadTest, UnquotedValuesUpTo2048Characters) {
  const std::string longest(2048, 'x');
  // Three records, one per read; the read after the refused one still starts on the third record.
  InputChannel& channel = open_with(longest + " B\n" + longest + "y B\n'" + longest + "yz' B\n");
  std::string a(25, '-'), b(3, '-');
  EXPECT_EQ(read_free_form(channel, {a, b}), kReadOk);
  EXPECT_EQ(a, std::string(25, 'x'));
  // The refused read also leaves a as the first read cut it.
  EXPECT_EQ(read_free_form(channel, {a, b}), fatal::kSyntaxError);
  // The limit does not apply to a quoted value.
  EXPECT_EQ(read_free_form(channel, {a, b}), kReadOk);
  EXPECT_EQ(b, "B  ");
}

// Even with no items, a read takes one record before its loop, so the first record is used up and
// the next read gets "second".
TEST_F(FreeFormReadTest, ZeroItemsSkipOneRecord) {
  InputChannel& channel = open_with("first\nsecond\n");
  EXPECT_EQ(read_free_form(channel, std::span<const ReadItem>()), kReadOk);
  std::string word(6, ' ');
  EXPECT_EQ(read_free_form(channel, {word}), kReadOk);
  EXPECT_EQ(word, "second");
}

// A record holding an integer and then a real, the status expected and, for status 0, the two
// values.
struct NumberCase {
  const char* record;
  int status;
  int32_t integer;  // expected when the status is 0
  double real;
};

// Notable cases: "2*5" gives the same text to an integer and a real item; "-2147483648" is taken
// because a magnitude of 2^31 is accepted only with a minus sign; "1e-999" comes out as zero but
// "1e999" and "-1D400" are range errors; "1.5 2" fails because an integer item takes no decimal
// point; a quoted number is refused for a number item.
TEST_F(FreeFormReadTest, Numbers) {
  const NumberCase cases[] = {
      {"42 2.5", 0, 42, 2.5},
      {"-7 -1.5E2", 0, -7, -150.0},
      {"+7 +1.5d2", 0, 7, 150.0},
      {"0 1D-3", 0, 0, 0.001},
      {"1 .5", 0, 1, 0.5},
      {"1 5.", 0, 1, 5.0},
      {"1 3", 0, 1, 3.0},
      {"1 1e+3", 0, 1, 1000.0},
      {"1,0.1", 0, 1, 0.1},
      {"2*5", 0, 5, 5.0},
      {"2147483647 0", 0, 2147483647, 0.0},
      {"-2147483648 0", 0, -2147483647 - 1, 0.0},
      {"1 1e-999", 0, 1, 0.0},
      {"2147483648 0", fatal::kConversionError, 0, 0},
      {"-2147483649 0", fatal::kConversionError, 0, 0},
      {"99999999999999999999999 0", fatal::kConversionError, 0, 0},
      {"1 1e999", fatal::kConversionError, 0, 0},
      {"1 -1D400", fatal::kConversionError, 0, 0},
      {"1.5 2", fatal::kSyntaxError, 0, 0},
      {"1e2 2", fatal::kSyntaxError, 0, 0},
      {"abc 2", fatal::kSyntaxError, 0, 0},
      {"- 2", fatal::kSyntaxError, 0, 0},
      {"'7' 2", fatal::kSyntaxError, 0, 0},
      {"7 x1", fatal::kSyntaxError, 0, 0},
      {"7 1e", fatal::kSyntaxError, 0, 0},
      {"7 1.2.3", fatal::kSyntaxError, 0, 0},
      {"7 --1", fatal::kSyntaxError, 0, 0},
      {"7 .", fatal::kSyntaxError, 0, 0},
      {"7 1.0+3", fatal::kSyntaxError, 0, 0},
      {"7 \"2.5\"", fatal::kSyntaxError, 0, 0},
      // Words for values that are no numbers are not read as reals.
      {"1 Infinity", fatal::kSyntaxError, 0, 0},
      {"1 -inf", fatal::kSyntaxError, 0, 0},
      {"1 INF", fatal::kSyntaxError, 0, 0},
      {"1 NaN", fatal::kSyntaxError, 0, 0},
      {"1 -nan", fatal::kSyntaxError, 0, 0},
  };
  for (const auto& c : cases) {
    InputChannel& channel = open_with(std::string(c.record) + "\n");
    // Both items start at -99; values are compared only when the read succeeded, since a failed
    // read may already have filled the first item.
    int32_t integer = -99;
    double real = -99.0;
    int status = read_free_form(channel, {integer, real});
    EXPECT_EQ(status, c.status) << c.record;
    if (status == 0 && c.status == 0) {
      EXPECT_EQ(integer, c.integer) << c.record;
      EXPECT_EQ(real, c.real) << c.record;
    }
  }
}

// Compared for exact equality with the same literals as the compiler converts them, so any
// difference in rounding, including at the largest double written with a D exponent, fails the
// test.
TEST_F(FreeFormReadTest, RealsAreCorrectlyRounded) {
  InputChannel& channel = open_with("0.1 2.2250738585072011e-308 1.7976931348623157D308\n");
  double a = 0, b = 0, c = 0;
  ASSERT_EQ(read_free_form(channel, {a, b, c}), kReadOk);
  EXPECT_EQ(a, 0.1);
  EXPECT_EQ(b, 2.2250738585072011e-308);
  EXPECT_EQ(c, std::numeric_limits<double>::max());
}

// The values span three records with a blank record between them; the read after it starts on the
// record "next", which shows the rest of the third record was not kept.
TEST_F(FreeFormReadTest, MixedItemsOverSeveralRecords) {
  InputChannel& channel = open_with("ID7 12\n\n  0.25, 'x y'\nnext\n");
  std::string id(25, '?'), label(4, '?');
  int32_t field = 0;
  double value = 0;
  ASSERT_EQ(read_free_form(channel, {id, field, value, label}), kReadOk);
  EXPECT_EQ(id, "ID7" + std::string(22, ' '));
  EXPECT_EQ(field, 12);
  EXPECT_EQ(value, 0.25);
  EXPECT_EQ(label, "x y ");
  EXPECT_EQ(read_free_form(channel, {id}), kReadOk);
  EXPECT_EQ(id, "next" + std::string(21, ' '));
}

// A whole-line read keeps commas, quotes, a TAB and a slash as they stand; the first record's CR
// LF is not part of the record, so its 11 characters are padded with one blank to 12.
TEST_F(FreeFormReadTest, WholeLineTakesTheRecordAsItIs) {
  InputChannel& channel = open_with(" a, 'b'\t/c \r\nshort\n0123456789\n");
  std::string line(12, '#');
  ASSERT_EQ(read_whole_line(channel, line), kReadOk);
  EXPECT_EQ(line, " a, 'b'\t/c  ");
  ASSERT_EQ(read_whole_line(channel, line), kReadOk);
  EXPECT_EQ(line, "short       ");
  std::string cut(4, '#');
  // The 10-character record is cut to the 4 characters of the target.
  ASSERT_EQ(read_whole_line(channel, cut), kReadOk);
  EXPECT_EQ(cut, "0123");
  // At the end of the file the target keeps the content of the previous read.
  EXPECT_EQ(read_whole_line(channel, cut), kReadEnd);
  EXPECT_EQ(cut, "0123");

  // The form that reads from a text has no status, and copies the same way: cut or blank-padded to
  // the target's size.
  std::string from_text(6, '#');
  read_whole_line("ab,'c'", from_text);
  EXPECT_EQ(from_text, "ab,'c'");
  read_whole_line("x", from_text);
  EXPECT_EQ(from_text, "x     ");
}

// ------------------------------------------------------ reads from a text

TEST(FreeFormReadFromText, FillsItems) {
  std::string name(5, '-');
  int32_t number = -1;
  double real = -1;
  // The last argument is the place a stop would name; none is expected here. A comma with blanks
  // around it counts as one separator.
  read_free_form("'ab c' , 17 2.5D-1", {name, number, real}, {unit::kInstructions, "instr.txt"});
  EXPECT_EQ(name, "ab c ");
  EXPECT_EQ(number, 17);
  EXPECT_EQ(real, 0.25);
  // A slash ends the read without a stop; the other items keep their values.
  read_free_form("5 /", {number, real}, {unit::kInstructions, "instr.txt"});
  EXPECT_EQ(number, 5);
  EXPECT_EQ(real, 0.25);
}

// An unquoted value ends at the first blank, TAB, CR, comma or slash, or at
// the end of the record, wherever it stands in the value's first characters.
TEST(FreeFormReadFromText, UnquotedValueEndsAtTheFirstEndingCharacter) {
  // Values of 1 to 20 characters are built by cycling through these characters, so each ending
  // character is tried right after every length of value.
  const char kValueChars[] = "Ab9\xE9-.x";
  for (size_t length = 1; length <= 20; ++length) {
    std::string value;
    // sizeof minus one leaves out the terminating NUL of the array.
    for (size_t i = 0; i < length; ++i) value += kValueChars[i % (sizeof kValueChars - 1)];
    for (const char ending : {' ', '\t', '\r', ',', '/'}) {
      std::string first(30, '-');
      std::string second(4, '-');
      read_free_form(value + ending + "next", {first, second}, {unit::kInstructions, "instr.txt"});
      EXPECT_EQ(first, value + std::string(30 - length, ' ')) << length << " " << int{ending};
      // A slash ends the whole read, so the second item keeps its dashes; any other ending only
      // separates the two values.
      EXPECT_EQ(second, ending == '/' ? "----" : "next") << length << " " << int{ending};
    }
    // Without an ending character the value runs to the end of the record.
    std::string only(30, '-');
    read_free_form(value, {only}, {unit::kInstructions, "instr.txt"});
    EXPECT_EQ(only, value + std::string(30 - length, ' ')) << length;
  }
}

// The read that returns its outcome gives the number the stop would.
TEST(FreeFormReadFromText, StatusReadReturnsTheNumberOfTheStop) {
  // Both a text with no value and an open quote at the end of the text give fatal::kEndOfFile, the
  // number the stop would use; a quoted number gives 59.
  const std::pair<const char*, int> cases[] = {
      {"0.25", kReadOk},
      {"'0.25'", fatal::kSyntaxError},
      {"", fatal::kEndOfFile},
      {"   ", fatal::kEndOfFile},
      {"'0.5", fatal::kEndOfFile},
      {"x0.5", fatal::kSyntaxError},
      {"NaN", fatal::kSyntaxError},
      {"1e999", fatal::kConversionError},
  };
  for (const auto& [text, status] : cases) {
    double real = -1;
    EXPECT_EQ(read_free_form_status(text, {real}), status) << text;
    if (status == kReadOk) {
      EXPECT_EQ(real, 0.25) << text;
    }
  }
}

// A value taken from its record is read as a number only when it is wholly
// one: a free-form read of it would take the number before a blank, comma
// or slash and drop the rest.
TEST(ReadWholeReal, TakesOneNumberAndNothingElse) {
  // "3*0.25" reads because the repeat count is passed over; "0*0.25" fails on its count of 0; "2*"
  // holds only nulls and gives fatal::kEndOfFile; "0.25/" fails because the slash is part of the
  // text given to the number.
  const std::pair<const char*, int> cases[] = {
      {"0.25", kReadOk},
      {" 0.25\t", kReadOk},  // blanks around it aside
      {"+2.5D-1", kReadOk},
      {"1*0.25", kReadOk},  // a repeat count still reads
      {"3*0.25", kReadOk},
      {"", fatal::kEndOfFile},
      {"  ", fatal::kEndOfFile},
      {"2*", fatal::kEndOfFile},  // nulls only
      {"0 25", fatal::kSyntaxError},
      {"0.2 5", fatal::kSyntaxError},
      {"0,25", fatal::kSyntaxError},
      {"1/4", fatal::kSyntaxError},
      {"0.25/", fatal::kSyntaxError},
      {"0*0.25", fatal::kSyntaxError},
      {"2*0.25 x", fatal::kSyntaxError},
      {"NaN", fatal::kSyntaxError},
      {"1e999", fatal::kConversionError},
  };
  for (const auto& [text, status] : cases) {
    double real = -1;
    EXPECT_EQ(read_whole_real(text, real), status) << text;
    // The target must stay -1 after any status but kReadOk.
    EXPECT_EQ(real, status == kReadOk ? 0.25 : -1.0) << text;
  }
}

// A text item can tell how long its value was before the cut, trailing
// blanks aside: quoted, unquoted, or refused as longer than a read takes.
TEST(FreeFormReadFromText, TellsTheLengthOfAValueBeforeItIsCut) {
  // Marks a length the read never set.
  constexpr size_t kUnset = 999999;
  const std::string long_name = std::string(120, 'n');
  const std::string too_long = std::string(3000, 'n');
  struct Case {
    std::string text;
    int status;
    size_t first;
    size_t second;
    const char* first_item;
  };
  // Quoted blanks inside a value count but trailing ones do not, so "'ab   '" gives 2; a null
  // value and a value after the slash set no length; the open quote ends the text before the first
  // item is assigned; the 3000-character value is refused but still reports its 3000.
  const Case cases[] = {
      {"abc de", kReadOk, 3, 2, "abc  "},
      {long_name + " de", kReadOk, 120, 2, "nnnnn"},
      {"'ab   ' 'a b'", kReadOk, 2, 3, "ab   "},  // blanks inside a quote count
      {",de", kReadOk, kUnset, 2, "-----"},       // a null value gives no length
      {"abc / de", kReadOk, 3, kUnset, "abc  "},
      {"'" + long_name, fatal::kEndOfFile, kUnset, kUnset, "-----"},
      {too_long + " de", fatal::kSyntaxError, 3000, kUnset, "-----"},
  };
  for (const Case& c : cases) {
    std::string first(5, '-');
    std::string second(5, '-');
    size_t first_length = kUnset;
    size_t second_length = kUnset;
    // A brace pair of string and length picks the ReadItem constructor that also reports the
    // value's length.
    EXPECT_EQ(read_free_form_status(c.text, {{first, first_length}, {second, second_length}}),
              c.status)
        << c.text.substr(0, 20);
    EXPECT_EQ(first_length, c.first) << c.text.substr(0, 20);
    EXPECT_EQ(second_length, c.second) << c.text.substr(0, 20);
    EXPECT_EQ(first, c.first_item) << c.text.substr(0, 20);
  }
}

// The trace of a read: where the value starts that an unquoted slash cut
// (or the slash where a value was to start), only if the read got that
// far; and the value no number could be made of.
TEST(FreeFormReadFromText, TracesTheSlashItMetAndTheValueThatIsNoNumber) {
  const size_t kNone = TextReadTrace::kNone;
  struct Case {
    const char* text;
    int status;
    size_t slash_value;
    const char* bad_value;
  };
  // Offsets count from the start of the text: in "a b/c 1" the cut value "b" starts at 2; in
  // "2*a/b 1" the offset is 0 because the value is taken from its repeat count on; in "a b 1 x/y"
  // the read ends after its three items before it meets the slash; 3000000000 is beyond a 32-bit
  // integer and gives 64 with the value traced.
  const Case cases[] = {
      {"a b 1", kReadOk, kNone, ""},
      {"a b/c 1", kReadOk, 2, ""},  // cuts the second value; the read ends there
      {"a b 1/2", kReadOk, 4, ""},  // cuts the last value read, all the same
      {"a /b 1", kReadOk, 2, ""},   // a slash where a value starts
      {"a 'b/c' 1", kReadOk, kNone, ""},
      {"a b 1 x/y", kReadOk, kNone, ""},  // beyond the values read
      {"2*a/b 1", kReadOk, 0, ""},        // a repeat's value, from the count on
      {"a b 2*1", kReadOk, kNone, ""},
      {"a b x", fatal::kSyntaxError, kNone, "x"},
      {"a b 3000000000", fatal::kConversionError, kNone, "3000000000"},
      {"a b", fatal::kEndOfFile, kNone, ""},
  };
  for (const Case& c : cases) {
    std::string first(5, ' ');
    std::string second(5, ' ');
    int32_t number = 0;
    TextReadTrace trace;
    EXPECT_EQ(read_free_form_status(c.text, {first, second, number}, &trace), c.status) << c.text;
    EXPECT_EQ(trace.slash_value, c.slash_value) << c.text;
    EXPECT_EQ(trace.bad_value, c.bad_value) << c.text;
  }
}

struct TextStopCase {
  const char* text;
  int number;
  const char* message;
};

// Reads two integers from a text and stops the run on any status but kReadOk, naming an
// instructions file.
void read_two_integers(std::string_view text) {
  int32_t a = 0;
  int32_t b = 0;
  read_free_form(text, {a, b}, {unit::kInstructions, "/data/instr.txt"});
}

// Each case runs in a child process: the exit code must be the error number, and the whole message
// must name the error, the channel of the place (10 for unit::kInstructions here) and the file,
// ended by CR LF.
TEST(FreeFormReadFromTextDeathTest, StopsNamingThePlace) {
  // "12" gives too few values and "12 'x" leaves a quote open; both stop as an end of file during
  // the read.
  const TextStopCase cases[] = {
      {"12", fatal::kEndOfFile, "end-of-file during read"},
      {"", fatal::kEndOfFile, "end-of-file during read"},
      {"12 'x", fatal::kEndOfFile, "end-of-file during read"},
      {"12 x", fatal::kSyntaxError, "syntax error in input value"},
      {"12 3000000000", fatal::kConversionError, "input conversion error"},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(read_two_integers(c.text), ::testing::ExitedWithCode(c.number),
                "^torvalen: error " + std::to_string(c.number) + ": " + c.message +
                    ", channel 10, file /data/instr.txt\r\n$")
        << c.text;
  }
}

}  // namespace
}  // namespace torvalen
