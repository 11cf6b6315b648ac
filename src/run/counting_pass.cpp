#include "run/counting_pass.h"

#include <utility>

#include "records/free_form_read.h"
#include "records/record_values.h"
#include "run/read_error_warning.h"

namespace torvalen {

int32_t count_data_records(InputChannel& channel, std::vector<size_t> kept, BlankId blank_id,
                           OutputChannel& log) {
  RecordSplitter splitter(std::move(kept));
  std::string_view text;
  int32_t count = 0;
  while (channel.next_record(text)) {
    const int split = splitter.split(text);
    if (split == kRecordBlank) continue;
    if (splitter.slash_inside()) log_slash_inside(channel, channel.records_read(), log);
    if (split == kRecordShort) {
      log_too_few_values(channel, channel.records_read(), log);
    } else if (split != kReadOk) {
      warn_unreadable(channel, channel.records_read(), log);
    } else if (blank_id == BlankId::kSkipped && is_blank_id(splitter.value(0))) {
      log_no_id(channel, channel.records_read(), log);
    } else {
      ++count;
    }
  }
  return count;
}

}  // namespace torvalen
