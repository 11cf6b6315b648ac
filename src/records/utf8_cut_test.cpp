#include "records/utf8_cut.h"

#include <gtest/gtest.h>

#include <string>

namespace torvalen {
namespace {

// Cut to 5 bytes: a character the limit would split is dropped whole; text
// that is not UTF-8 there is cut at the limit.
TEST(Utf8Cut, NeverSplitsACharacter) {
  const std::pair<std::string, size_t> cases[] = {
      {"ABC", 3},                       // short enough
      {"ABCDEF", 5},                    // ASCII
      {"ABCD\xC3\xA9", 4},              // é (2 bytes) would be split after its lead
      {"ABC\xC3\xA9X", 5},              // é ends at the limit
      {"ABC\xE2\x82\xAC", 3},           // € (3 bytes) would keep two of them
      {"AB\xE2\x82\xAC", 5},            // € ends at the limit
      {"AB\xF0\x9F\x90\x84", 2},        // an emoji (4 bytes) from byte 3 on
      {"A\xF0\x9F\x90\x84X", 5},        // ends at the limit
      {"ABCD\xE9\xE9", 5},              // Latin-1 é: no continuation byte
      {"ABCD\xC0\xB0", 5},              // Latin-1 À°: C0 leads no UTF-8 character
      {"ABCD\xF6\xA7", 5},              // Latin-1 ö§: F6 leads none either
      {"ABC\x41\xA9\xA9", 5},           // continuation bytes without a lead
      {"\xA9\xA9\xA9\xA9\xA9\xA9", 5},  // only continuation bytes
  };
  for (const auto& [text, length] : cases) EXPECT_EQ(utf8_cut_length(text, 5), length) << text;
}

}  // namespace
}  // namespace torvalen
