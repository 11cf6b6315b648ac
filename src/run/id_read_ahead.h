// Data records read ahead with the ID-table lookups of their IDs begun
// early, in the two steps the ID table offers: the slots of an ID's probes
// are asked for as soon as its record is read, its stored text when half as
// many records are left before the record is used. The lookups of a million
// IDs wait on memory; this way they wait side by side, not one after another.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "records/channel.h"
#include "run/read_ahead.h"
#include "tables/table_char.h"

namespace torvalen {

// Kept fields of a record that can hold an ID.
inline constexpr size_t kMaxIdFields = 3;

// The IDs of one record made ready for the ID table, by kept field:
// `looked_up[k]` tells whether field k was prepared and asked for in this
// pass, and so whether `key[k]` may be used.
struct RecordIds {
  std::array<TABLECHAR_T::PreparedKey, kMaxIdFields> key{};
  std::array<bool, kMaxIdFields> looked_up{};
};

// One pass after another over the data records of a channel (see
// ReadAhead), each record handed out with the prepared keys of its IDs.
// The table is only read here; the caller looks the keys up or adds them.
class IdReadAhead {
 public:
  using Record = ReadAhead<RecordIds>::Record;

  // `kept` holds at most kMaxIdFields fields.
  IdReadAhead(InputChannel& channel, std::vector<KeptField> kept, const TABLECHAR_T& table)
      : records_(channel, std::move(kept), kReadAheadDepth), table_(table) {}

  // A new pass from the start of the file, or from the channel's next
  // record (a file read once, which may be a pipe).
  void start() { records_.start(); }
  void start_here() { records_.start_here(); }

  // The next record of the pass, or nullptr once it has ended; valid until
  // the next call. In each complete record the kept fields `first` to
  // `last` - 1 are IDs, and those for which `wanted(k, text)` holds are
  // looked up ahead.
  // Inlined into each pass, as ReadAhead::next is.
  template <class Wanted>
  [[gnu::always_inline]] inline const Record* next(size_t first, size_t last, Wanted&& wanted) {
    return records_.next(
        [&](Record& record) {
          for (size_t k = first; k < last; ++k) {
            record.extra.looked_up[k] = wanted(k, record.fields[k]);
            if (!record.extra.looked_up[k]) continue;
            record.extra.key[k] = table_.prepare(record.fields[k]);
            table_.prefetch_slot(record.extra.key[k]);
          }
        },
        [&](Record& record) {
          for (size_t k = first; k < last; ++k) {
            if (record.extra.looked_up[k]) table_.prefetch_stored(record.extra.key[k]);
          }
        });
  }
  // As above with every ID of the fields looked up.
  [[gnu::always_inline]] inline const Record* next(size_t first, size_t last) {
    return next(first, last, [](size_t, const std::string&) { return true; });
  }

 private:
  ReadAhead<RecordIds> records_;
  const TABLECHAR_T& table_;
};

}  // namespace torvalen
