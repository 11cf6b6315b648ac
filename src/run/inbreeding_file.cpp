#include "run/inbreeding_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "records/fatal_stop.h"
#include "records/free_form_line.h"
#include "records/free_form_read.h"
#include "run/file_name.h"
#include "run/read_ahead.h"
#include "run/read_error_warning.h"

namespace torvalen {

namespace {

constexpr size_t kFieldLength = 25;

}  // namespace

void read_inbreeding_file(const Settings& settings, const Pedigree& pedigree,
                          Statistics& statistics, OutputChannel& log) {
  InputChannel channel(unit::kInput, instruction_file_name(settings.INBRFILE, 5, unit::kInput));

  // A new, blank record buffer sized for the larger field number, read some
  // records ahead so that the slots of the IDs to come are asked for early.
  const auto fields = static_cast<size_t>(std::max(settings.IFIELDIDINBR, settings.IFIELDINBR));
  const size_t id_field = static_cast<size_t>(settings.IFIELDIDINBR) - 1;
  const size_t coefficient_field = static_cast<size_t>(settings.IFIELDINBR) - 1;
  const TABLECHAR_T& table = pedigree.IDTABLE;
  ReadAhead<TABLECHAR_T::PreparedKey> records(channel, fields, kFieldLength, kReadAheadDepth);

  std::vector<double>& F = statistics.F;
  if (F.size() < static_cast<size_t>(pedigree.N) + 1) F.resize(static_cast<size_t>(pedigree.N) + 1);
  std::fill(F.begin(), F.end(), 0.0);
  const FatalPlace place{channel.number(), channel.path()};

  records.start();
  while (const auto* record = records.next(
             [&](auto& r) {
               r.extra = table.prepare(r.fields[id_field]);
               table.prefetch_slot(r.extra);
             },
             [](auto&) {})) {
    const int32_t old_number = table.GETINDEX(record->extra);
    if (old_number < 0) {
      write_free_form(log, {" Individual in inbreeding file does not exist in pedigree. Check ",
                            trim_right(record->fields[id_field])});
      continue;
    }
    const int32_t new_number = pedigree.OLD2NEW[static_cast<size_t>(old_number)];
    read_free_form(record->fields[coefficient_field], {F[static_cast<size_t>(new_number)]}, place);
  }
  if (records.status() != kReadEnd) warn_read_error(channel, log);
  channel.close();
}

}  // namespace torvalen
