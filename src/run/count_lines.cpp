/*
 * Writes count lines through the free-form writer, skipping zero and negative counts alike, and
 * sends the first pass's two counts to the console only.
 */
#include "run/count_lines.h"

#include "records/free_form_line.h"

namespace torvalen {

void write_count(std::string_view text, int64_t count,
                 std::initializer_list<OutputChannel*> outputs) {
  if (count <= 0) return;
  for (OutputChannel* out : outputs) write_free_form(*out, {text, count});
}

void write_first_pass_counts(const FirstPassCounts& counts) {
  OutputChannel* console = &OutputChannel::console();
  write_count(count_text::kIdsCut, counts.ids_cut, {console});
  write_count(count_text::kSkipped, counts.skipped, {console});
}

}  // namespace torvalen
