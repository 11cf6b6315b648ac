#include "run/pedigree_input.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "records/fatal_stop.h"
#include "records/free_form_line.h"
#include "records/record_values.h"
#include "run/counting_pass.h"
#include "run/id_read_ahead.h"
#include "run/instruction_checks.h"
#include "run/read_ahead.h"
#include "tables/modhashfun.h"

namespace torvalen {

namespace {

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
  const std::string_view id = trimmed(ANIMAL);
  // An empty cell is an unknown parent, whatever the coding.
  if (id.empty()) return false;
  if (settings.UNKNOWNMODE == 1) return id != trimmed(settings.UNKNOWNCODE);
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
    index = static_cast<int32_t>(id.size()) - position;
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

void read_pedigree(const Settings& settings, std::string_view file_name, Pedigree& pedigree,
                   OutputChannel& log) {
  OutputChannel& console = OutputChannel::console();
  InputChannel channel(unit::kInput, file_name);

  const int32_t NFIELDS = GETNUMBERFIELDSINRECORD(channel);
  std::string_view first;
  const bool has_record = channel.peek_record(first);
  check_pedigree_field_numbers(settings, has_record, first, NFIELDS, channel);
  const auto field = [](int32_t number) { return static_cast<size_t>(number) - 1; };
  // The kept fields: individual, sire, dam.
  const std::vector<KeptField> kept = {{field(settings.IFIELDANIM), kIdLength},
                                       {field(settings.IFIELDSIRE), kIdLength},
                                       {field(settings.IFIELDDAM), kIdLength}};

  // Every pass skips the same records: those with too few values, a blank
  // ID or that cannot be read. They are logged here, once, and so are the
  // IDs cut to 25 bytes.
  const int32_t count = count_data_records(
      channel, {kept[0].number, kept[1].number, kept[2].number}, BlankId::kSkipped, log);
  pedigree.NREC = count;
  write_free_form(log,
                  {" Number of individuals with a record in the pedigree file: ", pedigree.NREC});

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
  const auto used = [](const auto& record) {
    return record.complete && !is_blank_id(record.fields[0]);
  };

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
    } else if (!REALPARENT(settings, record->fields[0])) {
      // Where this ID stands as a parent it reads as unknown, so its
      // offspring lose the link to it: say so, once.
      write_free_form(log,
                      {" ID coded as unknown parent; its offspring are not linked to it. Check ",
                       trim_right(record->fields[0])});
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
        write_free_form(log, {kMissingParent[k], trim_right(record->fields[k + 1]), " in record ",
                              record_number});
        ++pedigree.NPARENTNOREC;
      }
      pedigree.PED[static_cast<size_t>(ISEQCODE)][k] = index;
    }
    // Selfing is real in some species, but far more often a code for an
    // unknown parent that was not recognised: say so where this record set it.
    const Parents& parents = pedigree.PED[static_cast<size_t>(ISEQCODE)];
    if (parents[0] == parents[1] && parents[0] != 0 &&
        (record->extra.looked_up[1] || record->extra.looked_up[2])) {
      write_free_form(log, {" Sire and dam are the same individual. Check ",
                            trim_right(record->fields[0]), " in record ", record_number});
    }
  }
  if (record_number != count) stop_changed(channel);

  pedigree.N = pedigree.NREC + pedigree.NPARENTNOREC;
  // Parents without a record may outnumber the spare rows of CAP; every
  // individual still gets its row (the added rows are zero).
  const size_t rows = static_cast<size_t>(pedigree.N) + 1;
  if (pedigree.PED.size() < rows) pedigree.PED.resize(rows, Parents{0, 0});

  // Selfing gives every offspring F of 0.5 or more: counted where a user
  // who never opens the log sees it.
  int32_t selfed = 0;
  for (int32_t old_number = 1; old_number <= pedigree.NREC; ++old_number) {
    const Parents& parents = pedigree.PED[static_cast<size_t>(old_number)];
    if (parents[0] == parents[1] && parents[0] != 0) ++selfed;
  }
  constexpr std::string_view kSelfed = " Individuals whose sire and dam are the same individual: ";
  if (selfed > 0) write_free_form(console, {kSelfed, selfed});

  write_free_form(
      log, {" Number of parents without a record in the pedigree file: ", pedigree.NPARENTNOREC});
  write_free_form(log, {" New number of individuals in pedigree: ", pedigree.N});
  if (selfed > 0) write_free_form(log, {kSelfed, selfed});
  channel.close();
}

}  // namespace torvalen
