#include "run/lists.h"

#include <string>
#include <string_view>
#include <vector>

#include "records/fatal_stop.h"
#include "records/free_form_line.h"
#include "run/counting_pass.h"
#include "run/id_read_ahead.h"

namespace torvalen {

namespace {

// Reads one list file into `numbers` (entry 0 unused) and `count`: the
// first value of each record is an ID; a null one is a blank ID. An ID not
// in the pedigree is warned about on the console and in the log with
// `missing_label`. With `distinct`, an individual listed again is stored
// once and each repeat is warned about on the console.
void read_list(std::string_view file_name, std::string_view count_label,
               std::string_view missing_label, bool distinct, const Pedigree& pedigree,
               std::vector<int32_t>& numbers, int32_t& count, OutputChannel& log) {
  InputChannel channel(unit::kInput, file_name);

  // Counting pass, which logs the records both passes skip and the IDs cut
  // to 25 bytes, once. A blank ID counts: the second pass looks it up and
  // warns about it like any other.
  count = count_data_records(channel, {0}, BlankId::kUsed, log);
  write_free_form(log, {count_label, count});

  numbers.assign(static_cast<size_t>(count) + 1, 0);
  const int32_t counted = count;
  int32_t records_read = 0;
  count = 0;
  // Old numbers already stored, for a list that is a set.
  std::vector<bool> stored(distinct ? static_cast<size_t>(pedigree.N) + 1 : 0, false);
  // The second pass reads ahead and asks for the slots of the IDs to come
  // early, and halfway for their stored texts, so that their waits for
  // memory overlap.
  const TABLECHAR_T& table = pedigree.IDTABLE;
  IdReadAhead records(channel, {{0, kIdLength}}, table);
  records.start();
  while (const auto* record = records.next(0, 1)) {
    if (!record->complete) continue;
    // A file that grew since the counting pass would overrun the array.
    if (++records_read > counted) {
      fatal_stop(fatal::kFileChanged,
                 "the list file changed while it was read: the second pass met more records "
                 "than the first",
                 FatalPlace{channel.number(), channel.path()});
    }
    const int32_t old_number = table.GETINDEX(record->extra.key[0]);
    if (old_number < 0) {
      // In the log too, so that the count line above it is not taken for
      // the number used.
      const std::string_view id = trim_right(record->fields[0]);
      write_free_form(OutputChannel::console(), {missing_label, id});
      write_free_form(log, {missing_label, id});
      continue;
    }
    if (distinct) {
      if (stored[static_cast<size_t>(old_number)]) {
        write_free_form(
            OutputChannel::console(),
            {" Repeated ID in file with individuals in MK. Check ", trim_right(record->fields[0])});
        continue;
      }
      stored[static_cast<size_t>(old_number)] = true;
    }
    ++count;
    numbers[static_cast<size_t>(count)] = pedigree.OLD2NEW[static_cast<size_t>(old_number)];
  }
  channel.close();
}

}  // namespace

void read_lists(std::string_view reference_list, std::string_view report_list,
                const Pedigree& pedigree, Lists& lists, OutputChannel& log) {
  OutputChannel& console = OutputChannel::console();
  write_free_form(console, {" Reading individuals in mean kinship calculation..."});
  read_list(reference_list, " Number of individuals in calculation of mean kinship: ",
            " Individual in file with individuals in MK does not exist in pedigree. Check ", true,
            pedigree, lists.INCL_AV, lists.NINCL, log);
  write_free_form(console, {" Reading individuals for which mean kinship is calculated..."});
  read_list(report_list, " Number of individuals for which mean kinship is calculated: ",
            " Individual for which MK is calculated does not exist in pedigree. Check ", false,
            pedigree, lists.COMP_AV, lists.NC, log);
}

}  // namespace torvalen
