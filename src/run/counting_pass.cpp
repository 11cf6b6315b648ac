/*
 * Counts the usable records of a data file in one pass. Each record is split into its kept fields.
 * Blank records pass silently, while short, unreadable and ID-less records are logged one by one.
 * The totals of skipped and cut-ID records go to the console at the end through
 * write_first_pass_counts.
 */
#include "run/counting_pass.h"

#include <limits>
#include <utility>

#include "records/fatal_stop.h"
#include "records/free_form_read.h"
#include "records/record_values.h"
#include "records/utf8_cut.h"
#include "run/count_lines.h"
#include "run/read_error_warning.h"

namespace torvalen {

namespace {

// Stops with fatal::kBadInstruction, naming the channel's number and path; it never returns.
[[noreturn]] void stop_too_many_records(const InputChannel& channel) {
  fatal_stop(fatal::kBadInstruction,
             "the file holds more records than a run can number (2147483647)",
             FatalPlace{channel.number(), channel.path()});
}

}  // namespace

int32_t count_data_records(InputChannel& channel, std::vector<size_t> kept, BlankId blank_id,
                           OutputChannel& log) {
  const size_t kept_count = kept.size();
  RecordSplitter splitter(std::move(kept));
  std::string_view text;
  int32_t count = 0;
  FirstPassCounts counts;
  while (channel.next_record(text)) {
    const int split = splitter.split(text);
    if (split == kRecordBlank) continue;
    if (split == kRecordShort) {
      log_too_few_values(channel, channel.records_read(), log);
      ++counts.skipped;
    } else if (split != kReadOk) {
      // An unreadable record is neither counted nor added to the skipped total.
      warn_unreadable(channel, channel.records_read(), log);
    } else if (blank_id == BlankId::kSkipped && is_blank_id(splitter.value(0))) {
      log_no_id(channel, channel.records_read(), log);
      ++counts.skipped;
    } else {
      // The arrays the later passes fill are numbered in 32 bits.
      if (count == std::numeric_limits<int32_t>::max()) stop_too_many_records(channel);
      ++count;
      // At most one log line per record: the first kept value cut to kIdLength ends the search.
      for (size_t k = 0; k < kept_count; ++k) {
        if (is_cut(splitter.value(k), kIdLength)) {
          log_id_cut(channel, channel.records_read(), log);
          ++counts.ids_cut;
          break;
        }
      }
    }
  }
  write_first_pass_counts(counts);
  return count;
}

}  // namespace torvalen
