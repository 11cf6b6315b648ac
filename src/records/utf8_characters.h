// Characters of an ID or a setting: UTF-8 characters where the text is
// UTF-8, bytes where it is not (Latin-1, say), as the cut of an ID takes
// them.
#pragma once

#include <cstddef>
#include <string_view>

namespace torvalen {

// The length of the UTF-8 character that starts with `lead`: 1 to 4, or 0
// for a byte that starts none (a continuation byte, or one never used).
inline size_t utf8_sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

// Whether `text` is well-formed UTF-8 (overlong forms and surrogates
// aside, which no ID holds by mistake).
inline bool is_utf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const size_t length = utf8_sequence_length(static_cast<unsigned char>(text[at]));
    if (length == 0 || at + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

inline bool is_ascii(std::string_view text) {
  unsigned char any = 0;
  for (const char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

// The characters of `text` one after another, each as the bytes it takes.
class Characters {
 public:
  explicit Characters(std::string_view text) : text_(text), utf8_(is_utf8(text)) {}

  size_t count() const {
    if (!utf8_) return text_.size();
    size_t n = 0;
    for (const char c : text_) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
  }
  // Character `position` (from 1) counted from the start, or empty when the
  // text has fewer.
  std::string_view from_left(size_t position) const {
    size_t at = 0;
    for (size_t k = 1; at < text_.size(); ++k) {
      const size_t length = width(at);
      if (k == position) return text_.substr(at, length);
      at += length;
    }
    return {};
  }
  // Character `position` (from 1) counted back from the end, or empty when
  // the text has fewer.
  std::string_view from_right(size_t position) const {
    size_t end = text_.size();
    for (size_t k = 1; end > 0; ++k) {
      size_t start = end - 1;
      if (utf8_) {
        while (start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
      }
      if (k == position) return text_.substr(start, end - start);
      end = start;
    }
    return {};
  }

 private:
  size_t width(size_t at) const {
    return utf8_ ? utf8_sequence_length(static_cast<unsigned char>(text_[at])) : 1;
  }

  std::string_view text_;
  bool utf8_;
};

}  // namespace torvalen
