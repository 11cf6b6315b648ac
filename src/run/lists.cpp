#include "run/lists.h"

#include <string>
#include <string_view>
#include <vector>

#include "records/free_form_line.h"
#include "records/free_form_read.h"
#include "run/file_name.h"
#include "run/read_ahead.h"
#include "run/read_error_warning.h"

namespace torvalen {

namespace {

// Reads one list file into `numbers` (entry 0 unused) and `count`.
// `IDCODE` keeps its value from one read to the next, so a record whose
// first value is null repeats the ID before it; it starts each pass blank.
void read_list(const std::string& file_name, int line, std::string_view count_label,
               const Pedigree& pedigree, std::vector<int32_t>& numbers, int32_t& count,
               OutputChannel& log) {
  InputChannel channel(unit::kInput, instruction_file_name(file_name, line, unit::kInput));
  std::string IDCODE(25, ' ');
  const ReadItem item[] = {IDCODE};

  count = 0;
  int status;
  while ((status = read_free_form(channel, item)) == kReadOk) ++count;
  // Both passes stop at the same record; a read error is reported once.
  if (status != kReadEnd) warn_read_error(channel, log);
  write_free_form(log, {count_label, count});

  numbers.assign(static_cast<size_t>(count) + 1, 0);
  count = 0;
  // The second pass reads ahead and asks for the slots of the IDs to come
  // early, so that their waits for memory overlap. (Asking for the stored
  // texts as well gained nothing on records this short.)
  const TABLECHAR_T& table = pedigree.IDTABLE;
  ReadAhead<TABLECHAR_T::PreparedKey> records(channel, 1, IDCODE.size(), kReadAheadDepth);
  records.start();  // rewinds; the ID starts blank again
  while (const auto* record = records.next(
             [&table](auto& r) {
               r.extra = table.prepare(r.fields[0]);
               table.prefetch_slot(r.extra);
             },
             [](auto&) {})) {
    const int32_t old_number = table.GETINDEX(record->extra);
    if (old_number < 0) {
      write_free_form(OutputChannel::console(),
                      {" Individual in file with individuals in MK does not exist in pedigree. Check ",
                       trim_right(record->fields[0])});
      continue;
    }
    ++count;
    numbers[static_cast<size_t>(count)] = pedigree.OLD2NEW[static_cast<size_t>(old_number)];
  }
  channel.close();
}

}  // namespace

void read_lists(const Settings& settings, const Pedigree& pedigree, Lists& lists,
                OutputChannel& log) {
  OutputChannel& console = OutputChannel::console();
  write_free_form(console, {" Reading individuals in mean kinship calculation..."});
  read_list(settings.INCLFILE, 3, " Number of individuals in calculation of mean kinship: ", pedigree,
            lists.INCL_AV, lists.NINCL, log);
  write_free_form(console, {" Reading individuals for which mean kinship is calculated..."});
  read_list(settings.COMPFILE, 4, " Number of individuals for which mean kinship is calculated: ",
            pedigree, lists.COMP_AV, lists.NC, log);
}

}  // namespace torvalen
