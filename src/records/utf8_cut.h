// Text cut to a number of bytes without splitting a UTF-8 character, so that
// a long ID cut to its field stays valid text.
#pragma once

#include <cstddef>
#include <string_view>

#include "records/utf8_characters.h"

namespace torvalen {

// Whether `value` is cut when kept in `limit` bytes: the one test of every
// pass that warns about a cut ID.
inline bool is_cut(std::string_view value, size_t limit) { return value.size() > limit; }

// The length of `text` cut to at most `limit` bytes. When the first byte cut
// off continues a UTF-8 character that began within the limit, that
// character is dropped whole; text that is not UTF-8 there (Latin-1, say)
// is cut at the limit. A lead byte is told as the positions of the marker
// tell it, so that the two agree on what a character is.
inline size_t utf8_cut_length(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text.size();
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto continues = [&byte](size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (!continues(limit)) return limit;
  // The character's lead byte lies at most three bytes before the limit.
  for (size_t back = 1; back <= 3 && back <= limit; ++back) {
    const size_t lead = limit - back;
    if (continues(lead)) continue;
    return utf8_sequence_length(byte(lead)) > back ? lead : limit;
  }
  return limit;
}

}  // namespace torvalen
