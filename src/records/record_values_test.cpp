#include "records/record_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/fatal_stop.h"

namespace torvalen {
namespace {

struct SplitCase {
  const char* what;
  std::string record;
  int status;
  std::vector<std::string> values;  // of fields 0, 1, 2 after kReadOk
};

TEST(RecordSplitter, OneRecordGivesOneEntry) {
  const std::string longest(2048, 'x');
  const SplitCase cases[] = {
      {"blanks separate", "A B C", kReadOk, {"A", "B", "C"}},
      {"tabs, CR and a comma with blanks", "\tA\t\tB ,  C\r", kReadOk, {"A", "B", "C"}},
      {"values after the last needed are ignored", "A B C D 'open", kReadOk, {"A", "B", "C"}},
      {"a trailing TAB adds nothing", "A\tB\tC\t", kReadOk, {"A", "B", "C"}},
      // A null value is empty, never a value of another record.
      {"empty cell between commas", "A,,C", kReadOk, {"A", "", "C"}},
      {"commas with only blanks between", "A, ,C", kReadOk, {"A", "", "C"}},
      {"empty first cell", ",B,C", kReadOk, {"", "B", "C"}},
      {"empty last cell", "A,B,", kReadOk, {"A", "B", ""}},
      {"only commas", ",,", kReadOk, {"", "", ""}},
      {"repeat count", "2*X C", kReadOk, {"X", "X", "C"}},
      {"repeated nulls", "2* C", kReadOk, {"", "", "C"}},
      {"repeated nulls then a comma", "2*,C", kReadOk, {"", "", "C"}},
      {"repeat beyond the values needed", "A 5*Z", kReadOk, {"A", "Z", "Z"}},
      {"quoted separators", "'NL/1' \"DE,25\" 'a b'", kReadOk, {"NL/1", "DE,25", "a b"}},
      {"doubled quotes in two values", "'it''s' 'q''''x' ''", kReadOk, {"it's", "q''x", ""}},
      {"an unquoted value of 2048 characters", longest + " B C", kReadOk, {longest, "B", "C"}},
      // Records that give no entry.
      {"empty record", "", kRecordBlank, {}},
      {"blank record", " \t \r", kRecordBlank, {}},
      {"too few values", "A B", kRecordShort, {}},
      {"a final comma is one value more, not two", "A,", kRecordShort, {}},
      {"one comma is two empty values", ",", kRecordShort, {}},
      {"a slash after a blank ends the values", "A /B C", kRecordShort, {}},
      {"a slash alone", "/", kRecordShort, {}},
      {"a quote open at the end of the record", "A 'B C", fatal::kSyntaxError, {}},
      {"a doubled quote then no closing one", "A 'B''C", fatal::kSyntaxError, {}},
      {"an unquoted value of 2049 characters", longest + "y B C", fatal::kSyntaxError, {}},
      {"repeat count zero", "0*A B C", fatal::kSyntaxError, {}},
  };
  RecordSplitter splitter({0, 1, 2});
  for (const SplitCase& c : cases) {
    ASSERT_EQ(splitter.split(c.record), c.status) << c.what;
    if (c.status != kReadOk) continue;
    for (size_t k = 0; k < 3; ++k)
      EXPECT_EQ(splitter.value(k), c.values[k]) << c.what << ", field " << k;
  }
}

TEST(RecordSplitter, KeepsTheWantedFieldsInTheOrderGiven) {
  RecordSplitter splitter({4, 0});
  ASSERT_EQ(splitter.split("id x y z 0.25 rest"), kReadOk);
  EXPECT_EQ(splitter.value(0), "0.25");
  EXPECT_EQ(splitter.value(1), "id");
  EXPECT_EQ(splitter.split("id x y z"), kRecordShort);
  EXPECT_EQ(splitter.split("id,,,,"), kReadOk);  // five values, the last two empty
  EXPECT_EQ(splitter.value(0), "");
}

// A slash between a character of a value and one that is no blank, TAB or
// comma belongs to the value, as in the herd-book number D/1; any other
// ends the record's values.
TEST(RecordSplitter, KeepsASlashInsideAValue) {
  const SplitCase cases[] = {
      {"last value", "A B D/1", kReadOk, {"A", "B", "D/1"}},
      {"a value before others", "A B/1 C", kReadOk, {"A", "B/1", "C"}},
      {"two slashes", "NL/12/3 0 0", kReadOk, {"NL/12/3", "0", "0"}},
      {"before a CR", "A B C/1\r", kReadOk, {"A", "B", "C/1"}},
      {"followed by a quote", "A B C/'1'", kReadOk, {"A", "B", "C/'1'"}},
      // The second slash ends the record, the first has a slash after it.
      {"a doubled slash at the end", "A B C//", kReadOk, {"A", "B", "C/"}},
      {"at the end of the record", "A B 0/", kReadOk, {"A", "B", "0"}},
      {"followed by a blank", "A B 0/ x", kReadOk, {"A", "B", "0"}},
      {"followed by a TAB", "A B 0/\tx", kReadOk, {"A", "B", "0"}},
      {"followed by a comma", "A B 0/,x", kReadOk, {"A", "B", "0"}},
      {"followed by a comma, early", "A B/,C", kRecordShort, {}},
      {"after a blank", "A 0 /x", kRecordShort, {}},
      {"after a comma", "A,/x,C", kRecordShort, {}},
      {"after a closing quote", "A 'D'/1 C", kRecordShort, {}},
      {"after a repeat of nulls", "A 2*/1", kReadOk, {"A", "", ""}},
      {"in a repeated value", "2*D/1 C", kReadOk, {"D/1", "D/1", "C"}},
  };
  RecordSplitter splitter({0, 1, 2});
  for (const SplitCase& c : cases) {
    ASSERT_EQ(splitter.split(c.record), c.status) << c.what;
    if (c.status != kReadOk) continue;
    for (size_t k = 0; k < 3; ++k)
      EXPECT_EQ(splitter.value(k), c.values[k]) << c.what << ", field " << k;
  }
}

// Each value kept carries whether it was quoted and what stands after it.
TEST(RecordSplitter, RecordsHowEachValueWasWritten) {
  struct ShapeCase {
    const char* record;
    bool quoted;
    ValueEnd end;  // of field 1
  };
  const ShapeCase cases[] = {
      {"A B C", false, ValueEnd::kBlank},       {"A\tB\tC", false, ValueEnd::kBlank},
      {"A B", false, ValueEnd::kRecordEnd},     {"A B,C", false, ValueEnd::kComma},
      {"A B/", false, ValueEnd::kSlash},        {"A 'B' C", true, ValueEnd::kBlank},
      {"A \"B\",C", true, ValueEnd::kComma},    {"A \"B\";\"C\"", true, ValueEnd::kSemicolon},
      {"A 'B'C", true, ValueEnd::kGlued},       {"A 'B'", true, ValueEnd::kRecordEnd},
      {"'A,1' B", false, ValueEnd::kRecordEnd},  // a comma inside quotes separates nothing
      {"A,,C", false, ValueEnd::kComma},         // a null value
      {"A,", false, ValueEnd::kRecordEnd},
  };
  RecordSplitter splitter({1});
  for (const ShapeCase& c : cases) {
    ASSERT_EQ(splitter.split(c.record), kReadOk) << c.record;
    EXPECT_EQ(splitter.shape(0).quoted, c.quoted) << c.record;
    EXPECT_EQ(splitter.shape(0).end, c.end) << c.record;
    EXPECT_FALSE(splitter.shape(0).decimal_comma) << c.record;
  }
}

struct NumberCase {
  const char* record;
  const char* id;
  const char* number;
  bool decimal_comma;
};

// In the field of a number, 0,25 in a record whose values are not separated
// by commas is taken whole, so that the value can be named and the fields
// after it keep the values meant.
TEST(RecordSplitter, TakesANumberWithADecimalCommaWhole) {
  const NumberCase after_the_id[] = {
      {"E 0,25", "E", "0,25", true},
      {"E\t0,25\t2014", "E", "0,25", true},
      {"E 1,5e-3 x", "E", "1,5e-3", true},
      {"E 0,25,2014", "E", "0,25", true},    // the comma after it separates
      {"E 2*0,25", "E", "0,25", true},       // repeated
      {"2*0,25 E", "0,25", "0,25", true},    // the number's field, the repeat's second
      {"'C,1'\t0,25", "C,1", "0,25", true},  // a comma inside quotes separates nothing
      {"E,0,2014", "E", "0", false},         // values separated by commas
      {"E, 0,25", "E", "0", false},
      {"E 0, 25", "E", "0", false},   // no digit right after the comma
      {"E 0 ,25", "E", "0", false},   // not right after the value
      {"E '0',25", "E", "0", false},  // quoted: the quote follows it
      {"E 0.25,", "E", "0.25", false},
      {"E 0.25", "E", "0.25", false},
  };
  RecordSplitter splitter({0, 1}, 1);
  for (const NumberCase& c : after_the_id) {
    ASSERT_EQ(splitter.split(c.record), kReadOk) << c.record;
    EXPECT_EQ(splitter.value(0), c.id) << c.record;
    EXPECT_EQ(splitter.value(1), c.number) << c.record;
    EXPECT_EQ(splitter.shape(1).decimal_comma, c.decimal_comma) << c.record;
  }
  // First in the record, nothing stands before the number: a blank or TAB
  // after it tells that the comma separates no values.
  const NumberCase first[] = {
      {"0,25 C", "C", "0,25", true},    {"0,25\tC\t2014", "C", "0,25", true},
      {"0,2014,E", "2014", "0", false}, {"0.25,2014,E", "2014", "0.25", false},
      {"0,25", "25", "0", false},
  };
  RecordSplitter first_splitter({1, 0}, 0);
  for (const NumberCase& c : first) {
    ASSERT_EQ(first_splitter.split(c.record), kReadOk) << c.record;
    EXPECT_EQ(first_splitter.value(0), c.id) << c.record;
    EXPECT_EQ(first_splitter.value(1), c.number) << c.record;
    EXPECT_EQ(first_splitter.shape(1).decimal_comma, c.decimal_comma) << c.record;
  }
  // A field not of a number splits at the comma.
  RecordSplitter ids({0, 1});
  ASSERT_EQ(ids.split("E 0,25"), kReadOk);
  EXPECT_EQ(ids.value(1), "0");
}

// A semicolon separates no values: a spreadsheet's export in a
// decimal-comma locale glues each record's values into one or two.
TEST(RecordSplitter, TellsValuesGluedBySemicolons) {
  RecordSplitter splitter({0, 1});
  ASSERT_EQ(splitter.split("C;0,25"), kReadOk);
  EXPECT_EQ(splitter.value(0), "C;0");
  EXPECT_TRUE(splitter.glued(0));
  EXPECT_FALSE(splitter.glued(1));
  ASSERT_EQ(splitter.split("\"C\";\"0,25\""), kReadOk);
  EXPECT_EQ(splitter.value(1), ";\"0");
  EXPECT_TRUE(splitter.glued(0));  // by the semicolon after its quote
  EXPECT_TRUE(splitter.glued(1));
  ASSERT_EQ(splitter.split("'A;1' 0"), kReadOk);
  EXPECT_FALSE(splitter.glued(0));  // quoted, the semicolon is the ID's own

  const std::pair<const char*, bool> records[] = {
      {"A;0;0", true},
      {"\"A\";\"0\";\"0\"", true},
      {"A 0 0 x;y", true},  // anywhere among the values
      {"A 0 0", false},
      {"'A;1' 0 0", false},
      {"A 0 0 / x;y", false},  // after the values end
      {"", false},
  };
  for (const auto& [record, glued] : records) {
    EXPECT_EQ(glued_by_semicolons(record), glued) << record;
  }
}

TEST(CountRecordValues, CountsAsTheSplitterFindsThem) {
  const std::pair<const char*, int32_t> cases[] = {
      {"A B C", 3},   {"A, B", 2},
      {"A,,B", 3},    {"A,,", 3},
      {"A,B,C,", 4},  {"", 0},
      {" \t ", 0},    {"A\tB\t", 2},
      {"'A B' C", 2}, {"\"DE,25\" 0 0", 3},
      {"A/B C", 2},   {"A /B C", 1},
      {",", 2},       {"3*0", 3},
      {"A 'open", 1}, {"100000000*0", 100000000},
  };
  for (const auto& [record, count] : cases) EXPECT_EQ(count_record_values(record), count) << record;
}

}  // namespace
}  // namespace torvalen
