/*
 * Tests Format's parsing and rendering with typed LineItem lists. The cases cover the formats the
 * program uses, each descriptor's widths and overflow, items beyond the format, rejected formats,
 * items of the wrong kind, and CR LF records written through an OutputChannel to a scratch file.
 */
#include "records/formatted_line.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "testing/files.h"
#include "testing/scratch_folder.h"

namespace torvalen {
namespace {

// The expected text is the rendered record without a line end.
struct FormatCase {
  const char* format;
  std::vector<LineItem> items;
  const char* expected;
};

// Parses the format afresh for each case, so every case also goes through the parser.
std::string render(const char* format, const std::vector<LineItem>& items) {
  std::string out;
  Format(format).render(items, out);
  return out;
}

TEST(FormattedLine, TheFormatsInUse) {
  // The ID12 case pins the exact ties 0.03125 and 3.25 to 0.0312 and 3.2. The last
  // "(i10,*(1x,g0))" case shows that a single item leaves the star unused, so no blank follows it.
  const FormatCase cases[] = {
      {"(A,I0)", {std::string_view("Individuals: "), int32_t{1234}}, "Individuals: 1234"},
      {"(2(A,I0))",
       {std::string_view("a"), int32_t{1}, std::string_view(" b"), int32_t{-2}},
       "a1 b-2"},
      {"(3A,I0,2A)",
       {std::string_view("x"), std::string_view("y "), std::string_view("z"), int32_t{0},
        std::string_view("u"), std::string_view("v")},
       "xy z0uv"},
      {"(A,I0,A,I0,A,F5.3)",
       {std::string_view("q "), int32_t{1}, std::string_view(" of "), int32_t{4},
        std::string_view(": "), 0.25},
       "q 1 of 4: 0.250"},
      {"(A,X,F7.4,X,I0,X,I0,X,F5.1)",
       {std::string_view("ID12     "), 0.03125, int32_t{3}, int32_t{4}, 3.25},
       "ID12       0.0312 3 4   3.2"},
      {"(A,X,F7.4)", {std::string_view("P"), -0.5}, "P -0.5000"},
      {"(i10,1x,g0)", {int32_t{7}, std::string_view("KEY  ")}, "         7 KEY  "},
      {"(i10,*(1x,g0))", {int32_t{3}, int32_t{1}, int32_t{-2}, int32_t{3}}, "         3 1 -2 3"},
      {"(i10,*(1x,g0))", {int32_t{2}, 0.5, -1.0}, "         2 0.5 -1"},
      {"(i10,*(1x,g0))", {int32_t{1}}, "         1"},
      {"(A)", {std::string_view("  a, 'b'  ")}, "  a, 'b'  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(render(c.format, c.items), c.expected) << c.format;
  }
}

TEST(FormattedLine, DescriptorsAndOverflow) {
  // Overflow fills the field with asterisks, also for "-100", which needs four places in I3. F4.3
  // drops the leading zero to give ".250", and infinity is right-aligned as "Inf".
  const FormatCase cases[] = {
      {"(I5)", {int32_t{42}}, "   42"},
      {"(I3)", {int32_t{1234}}, "***"},
      {"(I3)", {int32_t{-100}}, "***"},
      {"(I0)", {int32_t{0}}, "0"},
      {"(F5.1)", {1234.5}, "*****"},
      {"(F4.3)", {0.25}, ".250"},
      {"(F7.4)", {-0.00001}, "-0.0000"},
      {"(F7.4)", {std::numeric_limits<double>::infinity()}, "    Inf"},
      {"(A3)", {std::string_view("abcdef")}, "abc"},
      {"(A5)", {std::string_view("ab")}, "   ab"},
      {"(3X,A)", {std::string_view("a")}, "   a"},
      {"(a,1x,i0)", {std::string_view("lower"), int32_t{9}}, "lower 9"},
      {" ( A , 2X , I0 ) ", {std::string_view("b"), int32_t{9}}, "b  9"},
      // Blanks of X after the last item are not written.
      {"(A,X)", {std::string_view("a")}, "a"},
      {"(A,X,I0)", {std::string_view("a")}, "a"},
      {"(A,I0)", {}, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(render(c.format, c.items), c.expected) << c.format;
  }
}

TEST(FormattedLine, ItemsBeyondTheFormatStartANewRecord) {
  // A new record is separated by CR LF, with none after the last record.
  EXPECT_EQ(
      render("(A,I0)", {std::string_view("a"), int32_t{1}, std::string_view("b"), int32_t{2}}),
      "a1\r\nb2");
}

TEST(FormattedLine, MalformedFormatsAreRejected) {
  for (const char* format : {"A,I0", "(A,I0", "(Q)", "(F5)", "(I)", "(G5)", "(X)", "(*(X))",
                             "(*(A),I0)", "(2(*(A)))", "(0A)", "(A))"}) {
    EXPECT_THROW(Format{format}, std::invalid_argument) << format;
  }
}

TEST(FormattedLine, ItemOfTheWrongKindIsRejected) {
  std::string out;
  const Format format("(I0)");
  std::vector<LineItem> items = {std::string_view("text")};
  // I0 given a text item throws from render's kind check.
  EXPECT_THROW(format.render(items, out), std::invalid_argument);
}

TEST(FormattedLine, WriteEndsTheRecordWithCrLf) {
  testing::ScratchFolder dir;
  const std::string path = dir.path("out.txt");
  {
    OutputChannel channel(991, path);
    const Format record("(A,X,F7.4,X,I0,X,I0,X,F5.1)");
    record.write(channel, {std::string_view("A1"), 0.25, int32_t{2}, int32_t{3}, 1.5});
    record.write(channel, {std::string_view("B2"), 0.125, int32_t{0}, int32_t{0}, 0.0});
  }
  // Each write gives exactly one record ending in CR LF.
  EXPECT_EQ(testing::read_file(path), "A1  0.2500 2 3   1.5\r\nB2  0.1250 0 0   0.0\r\n");
}

}  // namespace
}  // namespace torvalen
