// Fuzz target: free-form reads and plain records from a channel. The first
// line of the input names the items of every read (read_items.h); the rest
// is the file. Reads with a status never stop the run, texts keep their
// lengths, every successful read uses at least one record, and the channel
// hands out exactly the records a split at LF, CR LF and CR alone gives,
// or refuses a file that is not plain text when it opens it. When the line
// begins with '+' the file is the rest repeated past the channel's first
// buffer of 1 MiB, and only the records are checked: the reads would spend
// the fuzzing time on the bulk. Each record is also split as a data record
// is, and the split must agree with the record's count of values, which
// the field numbers are checked against.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
// How far the channel looks for the NUL bytes of a file that is not text.
constexpr size_t kPlainTextLook = size_t{64} << 10;

// The file's lines: split at LF, CR LF or a CR alone, after a UTF-8 byte
// order mark at the start is dropped.
std::vector<std::string_view> lines(std::string_view content) {
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  std::vector<std::string_view> result;
  while (!content.empty()) {
    const size_t end = content.find_first_of("\r\n");
    result.push_back(content.substr(0, end));
    if (end == std::string_view::npos) break;
    const bool cr_lf = content.substr(end, 2) == "\r\n";
    content.remove_prefix(end + (cr_lf ? 2 : 1));
  }
  return result;
}

// Whether the channel must refuse the file as not plain text: a UTF-16 or
// UTF-32 byte order mark or the gzip signature at the start, or a NUL in
// the first 64 KB after a UTF-8 byte order mark.
bool not_plain_text(std::string_view content) {
  using namespace std::string_view_literals;
  for (std::string_view mark : {"\xFF\xFE"sv, "\xFE\xFF"sv, "\0\0\xFE\xFF"sv, "\x1F\x8B"sv}) {
    if (content.starts_with(mark)) return true;
  }
  if (content.starts_with("\xEF\xBB\xBF")) content.remove_prefix(3);
  return content.substr(0, kPlainTextLook).find('\0') != std::string_view::npos;
}

// The file's records as the channel must give them: its lines.
bool same_records(InputChannel& channel, std::string_view content) {
  channel.rewind();
  std::string_view record;
  for (const std::string_view expected : lines(content)) {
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

  std::unique_ptr<InputChannel> opened;
  try {
    opened = std::make_unique<InputChannel>(unit::kInput, "input.txt");
  } catch (const FatalStop& stop) {
    if (stop.number != fatal::kNotPlainText || !not_plain_text(content)) {
      finding("the open stopped with " + std::to_string(stop.number));
    }
    return 0;
  }
  if (not_plain_text(content)) finding("a file that is not plain text was opened");
  InputChannel& channel = *opened;
  if (content.size() > kFirstBuffer) {
    if (!same_records(channel, content))
      finding("the channel's records differ from the file's lines");
    return 0;
  }
  ReadItems items(kinds);
  const size_t records = lines(content).size();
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
