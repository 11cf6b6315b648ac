#include "run/pedigree_input.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "records/fatal_stop.h"
#include "records/free_form_line.h"
#include "records/free_form_read.h"
#include "records/record_values.h"
#include "run/file_name.h"
#include "tables/modhashfun.h"
#include "run/id_read_ahead.h"
#include "run/read_ahead.h"
#include "run/read_error_warning.h"

namespace torvalen {

namespace {


// An ID is blank when its 25 characters are.
bool is_blank_id(std::string_view id) {
  return id.substr(0, kIdLength).find_first_not_of(' ') == std::string_view::npos;
}

// The three field numbers must name fields of the records; anything else
// would read past the record. When they do not, the first record is looked
// at again to say why: a file without records, or with a blank first
// record, has no fields to name.
void check_field_numbers(const Settings& settings, int32_t NFIELDS, InputChannel& channel) {
  auto inside = [NFIELDS](int32_t field) { return field >= 1 && field <= NFIELDS; };
  if (inside(settings.IFIELDANIM) && inside(settings.IFIELDSIRE) && inside(settings.IFIELDDAM)) {
    return;
  }
  std::string_view first;
  const bool has_record = channel.peek_record(first);
  std::string text;
  if (!has_record) {
    text = "the pedigree file holds no record, so it has no fields for instruction line 2 to name";
  } else if (NFIELDS == 0) {
    text = "the first record of the pedigree file holds no value, so it has no fields for "
           "instruction line 2 to name";
  } else {
    text = "instruction line 2: the field numbers " + std::to_string(settings.IFIELDANIM) + ", " +
           std::to_string(settings.IFIELDSIRE) + " and " + std::to_string(settings.IFIELDDAM) +
           " must lie between 1 and " + std::to_string(NFIELDS) +
           ", the number of fields in the first record of the pedigree file";
  }
  fatal_stop(fatal::kBadInstruction, text, FatalPlace{channel.number(), channel.path()});
}

// A pass after the first met other records than the first pass counted.
[[noreturn]] void stop_changed(const InputChannel& channel) {
  fatal_stop(fatal::kFileChanged,
             "the pedigree file changed while it was read: a later pass met other records "
             "than the first",
             FatalPlace{channel.number(), channel.path()});
}

}  // namespace

int32_t GETNUMBERFIELDSINRECORD(InputChannel& channel) {
  std::string_view first;
  if (!channel.peek_record(first)) return 0;
  return count_record_values(first);
}

bool REALPARENT(const Settings& settings, std::string_view ANIMAL) {
  // Called for two parents of every record: trailing blanks are cut the
  // fast way.
  const auto trimmed = [](std::string_view text) {
    return text.substr(0, length_without_trailing_blanks(text));
  };
  // An empty cell is an unknown parent, whatever the coding.
  if (ANIMAL.find_first_not_of(' ') == std::string_view::npos) return false;
  if (settings.UNKNOWNMODE == 1) return trimmed(ANIMAL) != trimmed(settings.UNKNOWNCODE);
  const int32_t position = settings.MARKERPOS;
  if (position < 1 || position > kIdLength) return true;  // names no character
  const char marker = settings.MARKER.empty() ? ' ' : settings.MARKER[0];
  // The marker is looked for in the ID moved to the left or to the right
  // within its 25 characters; a position beyond the ID's text is a blank.
  const auto length = static_cast<int32_t>(ANIMAL.size());
  int32_t index;
  if (settings.LEFTSIDE) {
    const size_t first = ANIMAL.find_first_not_of(' ');
    index = (first == std::string_view::npos ? length : static_cast<int32_t>(first)) + position - 1;
  } else {
    index = static_cast<int32_t>(trimmed(ANIMAL).size()) - position;
  }
  const char found = (index >= 0 && index < length) ? ANIMAL[static_cast<size_t>(index)] : ' ';
  return found != marker;
}

int32_t pedigree_capacity(int32_t records) {
  const float factor = std::bit_cast<float>(0x3F8CCCCDu);  // 1.1 in single precision
  const float capacity = static_cast<float>(records) * factor;
  if (!(capacity > 0.0f)) return 0;
  if (capacity >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(capacity);
}

void read_pedigree(const Settings& settings, Pedigree& pedigree, OutputChannel& log) {
  OutputChannel& console = OutputChannel::console();
  InputChannel channel(unit::kInput, instruction_file_name(settings.PEDFILE, 1, unit::kInput));

  const int32_t NFIELDS = GETNUMBERFIELDSINRECORD(channel);
  check_field_numbers(settings, NFIELDS, channel);
  const auto field = [](int32_t number) { return static_cast<size_t>(number) - 1; };
  // The kept fields: individual, sire, dam.
  const std::vector<KeptField> kept = {{field(settings.IFIELDANIM), kIdLength},
                                       {field(settings.IFIELDSIRE), kIdLength},
                                       {field(settings.IFIELDDAM), kIdLength}};

  // Counting pass. Records skipped for too few values or a blank ID are
  // logged here, once; a read error ends all three passes at the same
  // record and is reported once, here too.
  int32_t count = 0;
  {
    RecordSplitter splitter({kept[0].number, kept[1].number, kept[2].number});
    std::string_view text;
    int status = kReadEnd;
    while (channel.next_record(text)) {
      const int split = splitter.split(text);
      if (split == kRecordBlank) continue;
      if (split == kRecordShort) {
        log_too_few_values(channel, channel.records_read(), log);
      } else if (split != kReadOk) {
        status = split;
        break;
      } else if (is_blank_id(splitter.value(0))) {
        log_no_id(channel, channel.records_read(), log);
      } else {
        ++count;
      }
    }
    if (status != kReadEnd) warn_read_error(channel, log);
  }
  pedigree.NREC = count;
  write_free_form(log, {" Number of individuals with a record in the pedigree file: ", pedigree.NREC});

  pedigree.CAP = pedigree_capacity(count);
  pedigree.PED.assign(static_cast<size_t>(pedigree.CAP) + 1, Parents{0, 0});

  // The individuals and parents passes read some records ahead and start the
  // table lookups of their IDs early: the lookups of one million IDs wait on
  // memory, and so they wait side by side instead of one after the other.
  // Both count the records they use as the first pass did; any other count
  // means that the file changed, and the run stops before a record beyond
  // the count is used.
  TABLECHAR_T& table = pedigree.IDTABLE;
  IdReadAhead records(channel, kept, table);  // kept fields 0, 1, 2: individual, sire, dam
  const auto used = [](const auto& record) { return record.complete && !is_blank_id(record.fields[0]); };

  write_free_form(console, {" Reading & storing individuals from pedigree ..."});
  int32_t ISEQCODE = 0;
  bool ISNEW = false;
  // The old number of each record's individual, kept for the parents pass,
  // which reads the same records: its lookup of the individual would give
  // the same number again.
  std::vector<int32_t> individual_of_record(static_cast<size_t>(count) + 1, 0);
  int32_t record_number = 0;
  records.start();
  while (const auto* record = records.next(0, 1)) {
    if (!used(*record)) continue;
    if (record_number == count) stop_changed(channel);
    ++record_number;
    table.ADD(record->extra.key[0], &ISEQCODE, &ISNEW);
    individual_of_record[static_cast<size_t>(record_number)] = ISEQCODE;
    if (!ISNEW) {
      write_free_form(log, {" Duplicate ID in pedigree file. Check ", trim_right(record->fields[0]),
                            " in record ", record_number});
      --pedigree.NREC;
    }
  }
  if (record_number != count) stop_changed(channel);

  write_free_form(console, {" Reading & storing parents from pedigree ..."});
  pedigree.NPARENTNOREC = 0;
  static constexpr std::string_view kMissingParent[2] = {" Sire ID not in pedigree file. Check ",
                                                         " Dam ID not in pedigree file. Check "};
  record_number = 0;
  records.start();
  // Only real parents are looked up.
  const auto real_parent = [&settings](size_t, const std::string& id) {
    return REALPARENT(settings, id);
  };
  while (const auto* record = records.next(1, 3, real_parent)) {
    if (!used(*record)) continue;
    if (record_number == count) stop_changed(channel);
    ++record_number;
    // The individual must be the one this record gave in the individuals
    // pass. Individuals were entered in file order, so these reads of the
    // stored IDs walk through memory in order.
    ISEQCODE = individual_of_record[static_cast<size_t>(record_number)];
    if (std::memcmp(table.GET(ISEQCODE).data(), record->fields[0].data(), kIdLength) != 0) {
      stop_changed(channel);
    }
    for (size_t k = 0; k < 2; ++k) {  // the sire completely before the dam
      if (!record->extra.looked_up[k + 1]) continue;
      int32_t index = 0;
      table.ADD(record->extra.key[k + 1], &index, &ISNEW);
      if (ISNEW) {
        write_free_form(log, {kMissingParent[k], trim_right(record->fields[k + 1]),
                              " in record ", record_number});
        ++pedigree.NPARENTNOREC;
      }
      pedigree.PED[static_cast<size_t>(ISEQCODE)][k] = index;
    }
  }
  if (record_number != count) stop_changed(channel);

  pedigree.N = pedigree.NREC + pedigree.NPARENTNOREC;
  // Parents without a record may outnumber the spare rows of CAP; every
  // individual still gets its row (the added rows are zero).
  const size_t rows = static_cast<size_t>(pedigree.N) + 1;
  if (pedigree.PED.size() < rows) pedigree.PED.resize(rows, Parents{0, 0});

  write_free_form(log, {" Number of parents without a record in the pedigree file: ",
                        pedigree.NPARENTNOREC});
  write_free_form(log, {" New number of individuals in pedigree: ", pedigree.N});
  channel.close();
}

}  // namespace torvalen
