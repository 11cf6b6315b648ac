#include "run/pedigree_input.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "records/fatal_stop.h"
#include "records/free_form_line.h"
#include "records/record_values.h"
#include "records/utf8_characters.h"
#include "run/count_lines.h"
#include "run/counting_pass.h"
#include "run/id_read_ahead.h"
#include "run/instruction_checks.h"
#include "run/read_ahead.h"
#include "tables/modhashfun.h"

namespace torvalen {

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
  const std::string_view marker =
      settings.MARKER.empty() ? std::string_view(" ") : std::string_view(settings.MARKER);
  // The marker is looked for in the ID moved to the left or to the right
  // within its 25 characters; a position beyond the ID's text is a blank.
  if (is_ascii(ANIMAL)) [[likely]] {
    // One byte a character: the position is an index.
    const auto length = static_cast<int32_t>(ANIMAL.size());
    int32_t index;
    if (settings.LEFTSIDE) {
      const size_t first = ANIMAL.find_first_not_of(' ');
      index =
          (first == std::string_view::npos ? length : static_cast<int32_t>(first)) + position - 1;
    } else {
      index = static_cast<int32_t>(id.size()) - position;
    }
    const char found = (index >= 0 && index < length) ? ANIMAL[static_cast<size_t>(index)] : ' ';
    return marker.size() != 1 || found != marker[0];
  }
  // Positions count characters: those of UTF-8 text, bytes where the ID is
  // not UTF-8.
  std::string_view found;
  if (settings.LEFTSIDE) {
    const size_t first = ANIMAL.find_first_not_of(' ');
    found = Characters(ANIMAL.substr(first)).from_left(static_cast<size_t>(position));
  } else {
    found = Characters(id).from_right(static_cast<size_t>(position));
  }
  if (found.empty()) found = " ";
  return found != marker;
}

int32_t pedigree_capacity(int32_t records) {
  const float factor = std::bit_cast<float>(0x3F8CCCCDu);  // 1.1 in single precision
  const float capacity = static_cast<float>(records) * factor;
  if (!(capacity > 0.0f)) return 0;
  if (capacity >= 2147483648.0f) return INT32_MAX;
  return static_cast<int32_t>(capacity);
}

namespace {

// A pass after the first met other records than the first pass counted.
[[noreturn]] void stop_changed(const InputChannel& channel) {
  fatal_stop(fatal::kFileChanged,
             "the pedigree file changed while it was read: a later pass met other records "
             "than the first",
             FatalPlace{channel.number(), channel.path()});
}

// The kept fields of a pedigree record: individual, sire, dam, counted
// from 0.
std::vector<KeptField> pedigree_fields(const Settings& settings) {
  const auto field = [](int32_t number) { return static_cast<size_t>(number) - 1; };
  return {{field(settings.IFIELDANIM), kIdLength},
          {field(settings.IFIELDSIRE), kIdLength},
          {field(settings.IFIELDDAM), kIdLength}};
}

// Whether a later pass uses `record`: the counting pass skipped (and logged)
// the records with too few values, a blank ID or that cannot be read.
bool used(const IdReadAhead::Record& record) {
  return record.complete && !is_blank_id(record.fields[0]);
}

// The individuals pass: enters each record's individual in the ID table, in
// file order, and returns the old number of each record's individual (entry
// 0 unused), which the parents pass would otherwise look up again. A
// repeated ID is logged and adds no individual.
std::vector<int32_t> read_individuals(const Settings& settings, IdReadAhead& records, int32_t count,
                                      const InputChannel& channel, Pedigree& pedigree,
                                      OutputChannel& log) {
  TABLECHAR_T& table = pedigree.IDTABLE;
  int32_t ISEQCODE = 0;
  bool ISNEW = false;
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
  return individual_of_record;
}

// The parents pass: stores the parents of every record, a repeated one
// included, in PED; a parent without a record of its own becomes a new
// individual, logged once. Only real parents are looked up.
void read_parents(const Settings& settings, IdReadAhead& records,
                  const std::vector<int32_t>& individual_of_record, const InputChannel& channel,
                  Pedigree& pedigree, OutputChannel& log) {
  TABLECHAR_T& table = pedigree.IDTABLE;
  const auto count = static_cast<int32_t>(individual_of_record.size() - 1);
  bool ISNEW = false;
  pedigree.NPARENTNOREC = 0;
  static constexpr std::string_view kMissingParent[2] = {" Sire ID not in pedigree file. Check ",
                                                         " Dam ID not in pedigree file. Check "};
  int32_t record_number = 0;
  records.start();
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
    const int32_t ISEQCODE = individual_of_record[static_cast<size_t>(record_number)];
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
}

// The individuals with a record whose sire and dam are one individual.
int32_t count_selfed(const Pedigree& pedigree) {
  int32_t selfed = 0;
  for (int32_t old_number = 1; old_number <= pedigree.NREC; ++old_number) {
    const Parents& parents = pedigree.PED[static_cast<size_t>(old_number)];
    if (parents[0] == parents[1] && parents[0] != 0) ++selfed;
  }
  return selfed;
}

}  // namespace

void read_pedigree(const Settings& settings, std::string_view file_name, Pedigree& pedigree,
                   OutputChannel& log) {
  OutputChannel& console = OutputChannel::console();
  InputChannel channel(unit::kInput, file_name);

  const int32_t NFIELDS = GETNUMBERFIELDSINRECORD(channel);
  std::string_view first;
  const bool has_record = channel.peek_record(first);
  check_pedigree_field_numbers(settings, has_record, first, NFIELDS, channel);
  const std::vector<KeptField> kept = pedigree_fields(settings);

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
  IdReadAhead records(channel, kept, pedigree.IDTABLE);
  write_free_form(console, {" Reading & storing individuals from pedigree ..."});
  const std::vector<int32_t> individual_of_record =
      read_individuals(settings, records, count, channel, pedigree, log);
  write_free_form(console, {" Reading & storing parents from pedigree ..."});
  read_parents(settings, records, individual_of_record, channel, pedigree, log);

  pedigree.N = pedigree.NREC + pedigree.NPARENTNOREC;
  // Parents without a record may outnumber the spare rows of CAP; every
  // individual still gets its row (the added rows are zero).
  const size_t rows = static_cast<size_t>(pedigree.N) + 1;
  if (pedigree.PED.size() < rows) pedigree.PED.resize(rows, Parents{0, 0});

  // Selfing gives every offspring F of 0.5 or more: counted where a user
  // who never opens the log sees it.
  const int32_t selfed = count_selfed(pedigree);
  write_count(count_text::kSelfed, selfed, {&console});
  write_free_form(
      log, {" Number of parents without a record in the pedigree file: ", pedigree.NPARENTNOREC});
  write_free_form(log, {" New number of individuals in pedigree: ", pedigree.N});
  write_count(count_text::kSelfed, selfed, {&log});
  channel.close();
}

}  // namespace torvalen
