// Bytes of the inputs as a terminal is shown them: a control byte in an ID,
// a value or a file name could move the cursor, clear the screen or change
// the terminal's settings, so the console and standard error get `?` in
// its place. The log and the result files keep every byte.
#pragma once

#include <cstddef>

namespace torvalen {

// A byte below 0x20 other than TAB, or DEL.
inline bool is_control_byte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && byte != '\t') || byte == 0x7F;
}

// Replaces each control byte of `text` with `?`, in place.
inline void mask_control_bytes(char* text, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    if (is_control_byte(text[i])) text[i] = '?';
  }
}

}  // namespace torvalen
