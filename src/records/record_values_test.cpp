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
      {"a slash cuts the values after it", "A B/C", kRecordShort, {}},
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

// A slash inside a value the split takes, as in D/1, is told apart from
// one that merely ends the values.
TEST(RecordSplitter, TellsASlashInsideAValueItTook) {
  const std::pair<const char*, bool> cases[] = {
      {"A B D/1", true},     // the last value needed: the split never goes past it
      {"A B/1 C", true},     // the record ends there: too few
      {"A B C//", true},     // a second slash is no blank or comma
      {"A B 0/", false},     // at the end of the record
      {"A B 0/ x", false},   // followed by a blank
      {"A B 0/\t", false},   // or a TAB
      {"A B 0/,x", false},   // or a comma
      {"A B 0 /x", false},   // after a blank
      {"A B 'D/1'", false},  // quoted, the slash is part of the value
      {"A B 'D'/1", false},  // after a quoted value
      {"A B C D/1", false},  // in a value after the last one needed
      {"A B 2*/1", false},   // after a repeat of nulls
      {"A B C\r", false},    // no slash at all
      {"A B C/1\r", true},   // before a CR
  };
  RecordSplitter splitter({0, 1, 2});
  for (const auto& [record, inside] : cases) {
    splitter.split(record);
    EXPECT_EQ(splitter.slash_inside(), inside) << record;
  }
  // Each split tells about its own record.
  splitter.split("A B D/1");
  splitter.split("A B C");
  EXPECT_FALSE(splitter.slash_inside());
}

// A number written with a decimal comma reads as two values; in a record
// whose values before it are not separated by commas it is told, as written.
TEST(RecordSplitter, TellsADecimalCommaInARecordOfBlanks) {
  const std::pair<const char*, const char*> cases[] = {
      {"E 0,25", "0,25"},       {"E\t0,25\t2014", "0,25"},  // TABs
      {"E 1,5e-3 x", "1,5e-3"},                             // as written, up to the next blank
      {"E 0,25/x", "0,25"},                                 // or slash
      {"E,0,2014", ""},  // a comma before it: values separated by commas
      {"E 0, 25", ""},   // no digit right after the comma
      {"E 0 ,25", ""},   // not right after the value
      {"E '0',25", ""},  // quoted: the quote follows it
      {"E 0.25,", ""},   // nothing after the comma
      {"E 0.25", ""},    // no comma at all
  };
  RecordSplitter splitter({0, 1});
  for (const auto& [record, written] : cases) {
    ASSERT_EQ(splitter.split(record), kReadOk) << record;
    EXPECT_EQ(splitter.decimal_comma(1, record), written) << record;
  }
  // The first field counts too: nothing stands before it.
  ASSERT_EQ(splitter.split("0,5 E"), kReadOk);
  EXPECT_EQ(splitter.decimal_comma(0, "0,5 E"), "0,5");
}

TEST(CountRecordValues, CountsAsTheSplitterFindsThem) {
  const std::pair<const char*, int32_t> cases[] = {
      {"A B C", 3}, {"A, B", 2}, {"A,,B", 3},   {"A,,", 3},     {"A,B,C,", 4},
      {"", 0},      {" \t ", 0}, {"A\tB\t", 2}, {"'A B' C", 2}, {"\"DE,25\" 0 0", 3},
      {"A/B C", 1}, {",", 2},    {"3*0", 3},    {"A 'open", 1}, {"100000000*0", 100000000},
  };
  for (const auto& [record, count] : cases) EXPECT_EQ(count_record_values(record), count) << record;
}

}  // namespace
}  // namespace torvalen
