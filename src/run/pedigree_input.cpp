#include "run/pedigree_input.h"

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include "records/fatal_stop.h"
#include "records/free_form_line.h"
#include "records/free_form_read.h"
#include "run/file_name.h"
#include "tables/modhashfun.h"
#include "run/read_ahead.h"
#include "run/read_error_warning.h"

namespace torvalen {

namespace {

// Characters of the first record whose fields are counted.
constexpr size_t kFieldCountLength = 1000;

bool is_field_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The three field numbers must name fields of the records; anything else
// would read past the record buffer. When they do not, the first record is
// looked at again to say why: a file without records, or with a blank first
// record, has no fields to name, and only the first 1000 characters of the
// first record are counted.
void check_field_numbers(const Settings& settings, int32_t NFIELDS, InputChannel& channel) {
  auto inside = [NFIELDS](int32_t field) { return field >= 1 && field <= NFIELDS; };
  if (inside(settings.IFIELDANIM) && inside(settings.IFIELDSIRE) && inside(settings.IFIELDDAM)) {
    return;
  }
  std::string_view first;
  const bool has_record = channel.next_record(first);
  std::string text;
  if (!has_record) {
    text = "the pedigree file holds no record, so it has no fields for instruction line 2 to name";
  } else if (first.find_first_not_of(" \t,") == std::string_view::npos) {
    text = "the first record of the pedigree file holds no value, so it has no fields for "
           "instruction line 2 to name";
  } else {
    text = "instruction line 2: the field numbers " + std::to_string(settings.IFIELDANIM) + ", " +
           std::to_string(settings.IFIELDSIRE) + " and " + std::to_string(settings.IFIELDDAM) +
           " must lie between 1 and " + std::to_string(NFIELDS) +
           ", the number of fields in the first record of the pedigree file";
    if (first.size() > kFieldCountLength) text += " (of which only the first 1000 characters count)";
  }
  fatal_stop(fatal::kBadInstruction, text, FatalPlace{channel.number(), channel.path()});
}

// One pass over the records from the start: `on_record(record_number)` for
// every read that succeeds; the first failing read ends the pass. Returns
// the status that ended it. The record buffer starts every pass blank, so a
// null value in the first record gives a blank field in each pass alike,
// not a value left over from the end of the pass before.
template <class OnRecord>
int read_pass(InputChannel& channel, std::vector<std::string>& record,
              std::span<const ReadItem> items, OnRecord&& on_record) {
  channel.rewind();
  for (std::string& field : record) std::fill(field.begin(), field.end(), ' ');
  int32_t record_number = 0;
  int status;
  while ((status = read_free_form(channel, items)) == kReadOk) {
    ++record_number;
    on_record(record_number);
  }
  return status;
}

}  // namespace

int32_t GETNUMBERFIELDSINRECORD(InputChannel& channel) {
  std::string GENLINE(kFieldCountLength, ' ');
  (void)read_whole_line(channel, GENLINE);  // an empty file leaves it blank
  channel.rewind();
  int32_t NFIELDS = 1;
  const size_t walked = trim_right(GENLINE).size();
  bool after_separator = true;
  for (size_t i = 0; i < walked; ++i) {
    const bool separator = is_field_separator(GENLINE[i]);
    if (separator && !after_separator) ++NFIELDS;
    after_separator = separator;
  }
  return NFIELDS;
}

bool REALPARENT(const Settings& settings, std::string_view ANIMAL) {
  // Called for two parents of every record: trailing blanks are cut the
  // fast way.
  const auto trimmed = [](std::string_view text) {
    return text.substr(0, length_without_trailing_blanks(text));
  };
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
  const size_t animal = field(settings.IFIELDANIM);
  const size_t parent_field[2] = {field(settings.IFIELDSIRE), field(settings.IFIELDDAM)};

  // Counting pass. A read error ends all three passes at the same record;
  // it is reported once, here.
  int32_t count = 0;
  {
    std::vector<std::string> PEDIGREERECORD(static_cast<size_t>(NFIELDS),
                                            std::string(kIdLength, ' '));
    const std::vector<ReadItem> items(PEDIGREERECORD.begin(), PEDIGREERECORD.end());
    const int status = read_pass(channel, PEDIGREERECORD, items, [&count](int32_t) { ++count; });
    if (status != kReadEnd) warn_read_error(channel, log);
  }
  pedigree.NREC = count;
  write_free_form(log, {" Number of individuals with a record in the pedigree file: ", pedigree.NREC});

  pedigree.CAP = pedigree_capacity(count);
  pedigree.PED.assign(static_cast<size_t>(pedigree.CAP) + 1, Parents{0, 0});
  pedigree.IPED.assign(static_cast<size_t>(pedigree.CAP) + 1, Parents{0, 0});

  // The individuals and parents passes read some records ahead and start the
  // table lookups of their IDs early: the lookups of one million IDs wait on
  // memory, and so they wait side by side instead of one after the other.
  TABLECHAR_T& table = pedigree.IDTABLE;
  struct Keys {
    TABLECHAR_T::PreparedKey id[3];  // individual, sire, dam
    bool real[2] = {false, false};   // REALPARENT of sire and dam
  };
  ReadAhead<Keys> records(channel, static_cast<size_t>(NFIELDS), kIdLength, kReadAheadDepth);

  write_free_form(console, {" Reading & storing individuals from pedigree ..."});
  int32_t ISEQCODE = 0;
  bool ISNEW = false;
  // The old number of each record's individual, kept for the parents pass,
  // which reads the same records: its lookup of the individual would give
  // the same number again.
  std::vector<int32_t> individual_of_record(static_cast<size_t>(count) + 1, 0);
  records.start();
  while (const auto* record = records.next(
             [&](auto& r) {
               r.extra.id[0] = table.prepare(r.fields[animal]);
               table.prefetch_slot(r.extra.id[0]);
             },
             [&](auto& r) { table.prefetch_stored(r.extra.id[0]); })) {
    const int32_t record_number = record->number;
    table.ADD(record->extra.id[0], &ISEQCODE, &ISNEW);
    if (record_number <= count) individual_of_record[static_cast<size_t>(record_number)] = ISEQCODE;
    if (!ISNEW) {
      write_free_form(log, {" Duplicate ID in pedigree file. Check ", trim_right(record->fields[animal]),
                            " in record ", record_number});
      --pedigree.NREC;
    }
  }

  write_free_form(console, {" Reading & storing parents from pedigree ..."});
  pedigree.NPARENTNOREC = 0;
  static constexpr std::string_view kMissingParent[2] = {" Sire ID not in pedigree file. Check ",
                                                         " Dam ID not in pedigree file. Check "};
  records.start();
  while (const auto* record = records.next(
             [&](auto& r) {
               for (int k = 0; k < 2; ++k) {
                 const std::string& id = r.fields[parent_field[k]];
                 r.extra.real[k] = REALPARENT(settings, id);
                 if (!r.extra.real[k]) continue;
                 r.extra.id[k + 1] = table.prepare(id);
                 table.prefetch_slot(r.extra.id[k + 1]);
               }
             },
             [&](auto& r) {
               for (int k = 0; k < 2; ++k) {
                 if (r.extra.real[k]) table.prefetch_stored(r.extra.id[k + 1]);
               }
             })) {
    const int32_t record_number = record->number;
    if (record_number <= count) {
      ISEQCODE = individual_of_record[static_cast<size_t>(record_number)];
    } else {
      table.ADD(record->fields[animal], &ISEQCODE, &ISNEW);
    }
    // Every individual with a record is within the rows the count gave;
    // the guards keep a file changed between passes from writing beyond.
    if (static_cast<size_t>(ISEQCODE) >= pedigree.PED.size()) {
      pedigree.PED.resize(static_cast<size_t>(ISEQCODE) + 1, Parents{0, 0});
    }
    for (int k = 0; k < 2; ++k) {  // the sire completely before the dam
      if (!record->extra.real[k]) continue;
      int32_t index = 0;
      table.ADD(record->extra.id[k + 1], &index, &ISNEW);
      if (ISNEW) {
        write_free_form(log, {kMissingParent[k], trim_right(record->fields[parent_field[k]]),
                              " in record ", record_number});
        ++pedigree.NPARENTNOREC;
      }
      pedigree.PED[static_cast<size_t>(ISEQCODE)][static_cast<size_t>(k)] = index;
    }
  }

  pedigree.N = pedigree.NREC + pedigree.NPARENTNOREC;
  // Parents without a record may outnumber the spare rows of CAP; every
  // individual still gets its row (the added rows are zero).
  const size_t rows = static_cast<size_t>(pedigree.N) + 1;
  if (pedigree.PED.size() < rows) pedigree.PED.resize(rows, Parents{0, 0});
  if (pedigree.IPED.size() < rows) pedigree.IPED.resize(rows, Parents{0, 0});

  write_free_form(log, {" Number of parents without a record in the pedigree file: ",
                        pedigree.NPARENTNOREC});
  write_free_form(log, {" New number of individuals in pedigree: ", pedigree.N});
  channel.close();
}

}  // namespace torvalen
