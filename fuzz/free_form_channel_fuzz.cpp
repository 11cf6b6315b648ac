// Fuzz target: free-form reads and plain records from a channel. The first
// line of the input names the items of every read (read_items.h); the rest
// is the file. Reads with a status never stop the run, texts keep their
// lengths, every successful read uses at least one record, and the channel
// hands out exactly the records a split at line feeds gives. When the line
// begins with '+' the file is the rest repeated past the channel's first
// buffer of 1 MiB, and only the records are checked: the reads would spend
// the fuzzing time on the bulk. Each record is also split as a data record
// is, and the split must agree with the record's count of values, which
// the field numbers are checked against.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "read_items.h"
#include "records/channel.h"
#include "records/fatal_stop.h"
#include "records/free_form_read.h"
#include "records/record_values.h"

using namespace torvalen;
using namespace torvalen::fuzzing;

namespace {

constexpr size_t kFirstBuffer = size_t{1} << 20;

// The file's records as the channel must give them: a UTF-8 byte order
// mark at the start dropped, split at LF, one CR before the LF (or at the
// very end) dropped.
bool same_records(InputChannel& channel, std::string_view content) {
  channel.rewind();
  if (content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  std::string_view record;
  while (!content.empty()) {
    std::string_view expected = take_line(content);
    if (!expected.empty() && expected.back() == '\r') expected.remove_suffix(1);
    if (!channel.next_record(record) || record != expected) return false;
  }
  return !channel.next_record(record);
}

// A record that splits into its first three values completely holds at
// least three values by the count; a short one fewer; a blank one none.
void check_split(std::string_view record) {
  static RecordSplitter splitter({0, 1, 2});
  const int status = splitter.split(record);
  const int32_t count = count_record_values(record);
  if ((status == kReadOk && count < 3) || (status == kRecordShort && count >= 3) ||
      (status == kRecordBlank && count != 0)) {
    finding("split status " + std::to_string(status) + " with " + std::to_string(count) +
            " values counted");
  }
  if (status != kReadOk && status != kRecordShort && status != kRecordBlank &&
      status != fatal::kSyntaxError) {
    finding("split status " + std::to_string(status));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  prepare_process();
  std::string_view input = as_text(data, size);
  std::string_view kinds = take_line(input);
  std::string content(input);
  if (!kinds.empty() && kinds.front() == '+') {
    kinds.remove_prefix(1);
    if (!input.empty()) {
      while (content.size() <= kFirstBuffer) content += input;
    }
  }
  write_file("input.txt", content);

  InputChannel channel(unit::kInput, "input.txt");
  if (content.size() > kFirstBuffer) {
    if (!same_records(channel, content))
      finding("the channel's records differ from the file's lines");
    return 0;
  }
  ReadItems items(kinds);
  size_t records = 0;
  for (char c : content) records += c == '\n';
  try {
    size_t reads = 0;
    int status;
    while ((status = read_free_form(channel, items.items())) == kReadOk) {
      if (++reads > records + 1) finding("a successful read used no record");
    }
    if (status != kReadEnd && status != kReadCutShort && status != fatal::kSyntaxError &&
        status != fatal::kConversionError) {
      finding("read status " + std::to_string(status));
    }
  } catch (const FatalStop& stop) {
    finding("a read with a status stopped the run with " + std::to_string(stop.number));
  }
  if (!items.texts_keep_their_lengths()) finding("a text item changed its length");
  if (!same_records(channel, content))
    finding("the channel's records differ from the file's lines");
  channel.rewind();
  std::string_view record;
  while (channel.next_record(record)) check_split(record);
  return 0;
}
