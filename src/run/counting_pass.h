// The first pass over a data file that is read more than once: it counts
// the records the later passes will use, so that arrays are sized before
// they are filled, and logs every record skipped, once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "records/channel.h"
#include "state/state.h"

namespace torvalen {

// An ID is blank when its 25 characters are. Inline: the later pedigree
// passes ask it of every record.
inline bool is_blank_id(std::string_view id) {
  return id.substr(0, kIdLength).find_first_not_of(' ') == std::string_view::npos;
}

// Whether a record whose first kept value is a blank ID is used.
enum class BlankId { kUsed, kSkipped };

// Reads `channel` to its end and returns the number
// of records that hold every field of `kept` (numbers counted from 0), each
// of which is an ID. Blank records are passed over; a record too short is
// logged as skipped, and so, under BlankId::kSkipped, is one whose first
// kept value is a blank ID. A record that cannot be read is skipped, as by
// every later pass, and warned about here, on the console and in `log`. A
// record used whose ID is longer than kIdLength bytes is logged. At the
// end of the pass the records with a cut ID, and those skipped for too few
// values or no ID, are counted on the console. A file of more records to
// use than 32 bits number stops the run with 4.
int32_t count_data_records(InputChannel& channel, std::vector<size_t> kept, BlankId blank_id,
                           OutputChannel& log);

}  // namespace torvalen
