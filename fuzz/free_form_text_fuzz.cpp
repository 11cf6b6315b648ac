// Fuzz target: the free-form read from a text, whose fatal stops come back
// here as FatalStop (fuzz_support.cpp). The first line of the input names
// the items (read_items.h), the rest is the text, taken as one record. The
// read may only end normally or stop with 24, 59 or 64; and a channel
// holding the same record as its only line must refuse it exactly when it
// is no plain text, and otherwise give the same values and the matching
// status (an end of the file for 24, the error number otherwise).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "read_items.h"
#include "records/channel.h"
#include "records/fatal_stop.h"
#include "records/free_form_read.h"

using namespace torvalen;
using namespace torvalen::fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepare_process();
  std::string_view input = as_text(data, size);
  const std::string_view kinds = take_line(input);
  std::string text(input);
  // One record: no line end inside. A CR reads as a blank in a text, and
  // ends a record in a channel.
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');

  ReadItems from_text(kinds);
  int stop = 0;
  try {
    read_free_form(text, from_text.items(), FatalPlace{unit::kInstructions, "fuzz"});
  } catch (const FatalStop& fatal_stop) {
    stop = fatal_stop.number;
  }
  expect_stop(stop, {0, fatal::kEndOfFile, fatal::kSyntaxError, fatal::kConversionError});
  if (!from_text.texts_keep_their_lengths()) finding("a text item changed its length");

  // A channel drops a byte order mark at the start of its file; a text
  // that starts with one keeps it when the file holds it twice.
  const std::string kMark = "\xEF\xBB\xBF";
  const std::string file = text.rfind(kMark, 0) == 0 ? kMark + text : text;
  write_file("record.txt", file);
  // A channel refuses what is no plain text: a NUL byte in its first record,
  // or the marks of UTF-16 and UTF-32 and the signature of gzip at its start.
  const bool plain = file.find('\0') == std::string::npos && file.rfind("\xFF\xFE", 0) != 0 &&
                     file.rfind("\xFE\xFF", 0) != 0 && file.rfind("\x1F\x8B", 0) != 0 &&
                     file.rfind(std::string("\0\0\xFE\xFF", 4), 0) != 0;
  int refused = 0;
  try {
    InputChannel probe(unit::kInput, "record.txt");
  } catch (const FatalStop& open_stop) {
    refused = open_stop.number;
  }
  if (refused != (plain ? 0 : fatal::kNotPlainText)) {
    finding("the channel's open ended with " + std::to_string(refused));
  }
  if (refused != 0) return 0;
  InputChannel channel(unit::kInput, "record.txt");
  ReadItems from_channel(kinds);
  const int status = read_free_form(channel, from_channel.items());
  const int as_stop = status == kReadOk                               ? 0
                      : status == kReadEnd || status == kReadCutShort ? fatal::kEndOfFile
                                                                      : status;
  if (as_stop != stop) {
    finding("text read stopped with " + std::to_string(stop) + ", channel read gave " +
            std::to_string(status));
  }
  if (!from_text.same_values(from_channel)) finding("text and channel reads give other values");
  return 0;
}
