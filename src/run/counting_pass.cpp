#include "run/counting_pass.h"

#include <utility>

#include "records/free_form_read.h"
#include "records/record_values.h"
#include "run/read_error_warning.h"

namespace torvalen {

int32_t count_data_records(InputChannel& channel, std::vector<size_t> kept, BlankId blank_id,
                           OutputChannel& log) {
  const size_t kept_count = kept.size();
  RecordSplitter splitter(std::move(kept));
  std::string_view text;
  int32_t count = 0;
  int32_t cut = 0;  // records with an ID cut to its length
  while (channel.next_record(text)) {
    const int split = splitter.split(text);
    if (split == kRecordBlank) continue;
    if (split == kRecordShort) {
      log_too_few_values(channel, channel.records_read(), log);
    } else if (split != kReadOk) {
      warn_unreadable(channel, channel.records_read(), log);
    } else if (blank_id == BlankId::kSkipped && is_blank_id(splitter.value(0))) {
      log_no_id(channel, channel.records_read(), log);
    } else {
      ++count;
      for (size_t k = 0; k < kept_count; ++k) {
        if (splitter.value(k).size() > static_cast<size_t>(kIdLength)) {
          log_id_cut(channel, channel.records_read(), log);
          ++cut;
          break;
        }
      }
    }
  }
  warn_ids_cut(cut);
  return count;
}

}  // namespace torvalen
