#include "run/inbreeding_file.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "records/fatal_stop.h"
#include "records/free_form_line.h"
#include "records/free_form_read.h"
#include "records/record_values.h"
#include "records/utf8_cut.h"
#include "run/count_lines.h"
#include "run/id_read_ahead.h"
#include "run/instruction_checks.h"
#include "run/read_error_warning.h"

namespace torvalen {

namespace {

// How far a coefficient may lie outside 0 to 1, or above 0 where it must be
// 0, and still be taken for the bound it rounds to: a few thousand times the
// spacing of doubles near 1, so that another program's rounding passes and
// a wrong value does not.
constexpr double kRoundingNoise = 1e-12;

// Stops the run with `number` on a coefficient: `what` names it, its ID and
// what is wrong with it; the line follows.
[[noreturn]] void stop_on_coefficient(int number, const std::string& what, long line,
                                      const InputChannel& channel) {
  fatal_stop(number,
             std::string(fatal_text(number)) + ": the coefficient " + what + ", at line " +
                 std::to_string(line),
             FatalPlace{channel.number(), channel.path()});
}

// Stops the run with 59 on the record of `line`, whose values are glued by
// semicolons and so do not read as the fields they were meant to be.
[[noreturn]] void stop_on_glued(long line, const InputChannel& channel) {
  fatal_stop(fatal::kSyntaxError,
             std::string(fatal_text(fatal::kSyntaxError)) +
                 ": the values of the record are glued by semicolons; separate values with "
                 "blanks, TABs or commas, at line " +
                 std::to_string(line),
             FatalPlace{channel.number(), channel.path()});
}

// `value` with its commas as points, when that makes it one number: "0,25"
// gives "0.25". Empty otherwise.
std::string with_decimal_point(std::string_view value) {
  if (value.find(',') == std::string_view::npos) return {};
  std::string point(value);
  std::replace(point.begin(), point.end(), ',', '.');
  double number = 0.0;
  const int status = read_whole_real(point, number);
  return status == kReadOk || status == fatal::kConversionError ? point : std::string();
}

// A coefficient written with a decimal comma, quoted ("0,25") or taken whole
// by the split (0,25 in a record of blanks or TABs), stops the run with 59
// whether or not its ID is in the pedigree: the file is written for another
// locale, and in the first field the comma would have moved the ID.
void check_decimal_comma(const IdReadAhead::Record& record, std::string_view id,
                         const InputChannel& channel) {
  const std::string& value = record.fields[1];
  const std::string point = with_decimal_point(value);
  if (point.empty()) return;
  stop_on_coefficient(
      fatal::kSyntaxError,
      "\"" + value + "\" of " + std::string(id) + " has a decimal comma; write " + point,
      record.line, channel);
}

// Reads the coefficient of `record`, of `id`, into `coefficient`: its text,
// quotes removed, must be wholly one number. One that holds no value (24),
// is no number (59) or lies outside 0 to 1 (64) stops the run; one at most
// kRoundingNoise outside is that bound. In a record glued by semicolons, a
// coefficient that is no number stops the run saying so.
void read_coefficient(const IdReadAhead::Record& record, std::string_view id,
                      const InputChannel& channel, double& coefficient) {
  const std::string& value = record.fields[1];
  const long line = record.line;
  // Built only for a stop: this runs for every record of the file.
  const auto of_id = [id] { return " of " + std::string(id); };
  const int status = read_whole_real(value, coefficient);
  if (status == fatal::kEndOfFile) {
    stop_on_coefficient(status, "of " + std::string(id) + " holds no value", line, channel);
  }
  if (status == fatal::kSyntaxError && record.glued) stop_on_glued(line, channel);
  if (status != kReadOk && status != fatal::kConversionError) {
    stop_on_coefficient(status, "\"" + value + "\"" + of_id() + " is not a number", line, channel);
  }
  // Another program's rounding of 0 or 1 (such as -1.1e-16) is that bound.
  if (status == kReadOk && coefficient < 0.0 && coefficient >= -kRoundingNoise) {
    coefficient = 0.0;
  } else if (status == kReadOk && coefficient > 1.0 && coefficient - 1.0 <= kRoundingNoise) {
    coefficient = 1.0;
  }
  if (status != kReadOk || !(coefficient >= 0.0 && coefficient <= 1.0)) {
    stop_on_coefficient(fatal::kConversionError,
                        "\"" + value + "\"" + of_id() + " lies outside 0 to 1", line, channel);
  }
}

// Whether the individual of `old_number` has an unknown parent. A parent
// without a record has a row of zeros.
bool has_unknown_parent(const Pedigree& pedigree, int32_t old_number) {
  const auto row = static_cast<size_t>(old_number);
  if (row >= pedigree.PED.size()) return true;
  const Parents& parents = pedigree.PED[row];
  return parents[0] == 0 || parents[1] == 0;
}

// The first field of `record`, counted from 1, that holds an ID of the
// pedigree; 0 when none of its first fields does. It tells a user whose
// field numbers match nothing where the IDs stand.
int32_t field_with_pedigree_id(std::string_view record, const TABLECHAR_T& table) {
  constexpr int32_t kFieldsLookedAt = 100;
  const int32_t fields = std::min(count_record_values(record), kFieldsLookedAt);
  if (fields <= 0) return 0;
  std::vector<size_t> wanted(static_cast<size_t>(fields));
  std::iota(wanted.begin(), wanted.end(), size_t{0});
  RecordSplitter splitter(wanted);
  if (splitter.split(record) != kReadOk) return 0;
  for (size_t k = 0; k < wanted.size(); ++k) {
    const std::string_view value = splitter.value(k);
    std::string id(value.substr(0, utf8_cut_length(value, kIdLength)));
    id.resize(kIdLength, ' ');
    if (table.GETINDEX(id) > 0) return static_cast<int32_t>(k) + 1;
  }
  return 0;
}

// A file of which no ID is in the pedigree gives nothing but zeros: most
// likely its fields are named the wrong way round. Stops the run with 4.
[[noreturn]] void stop_on_no_id_named(const Settings& settings, const std::string& first_record,
                                      const TABLECHAR_T& table, const InputChannel& channel) {
  std::string text =
      "instruction line 5: no ID of the inbreeding-coefficient file is in the pedigree; check "
      "the field numbers " +
      std::to_string(settings.IFIELDIDINBR) + " (ID) and " + std::to_string(settings.IFIELDINBR) +
      " (coefficient)";
  const int32_t id_field = field_with_pedigree_id(first_record, table);
  if (id_field > 0) {
    text += ": the first record holds an ID of the pedigree in field " + std::to_string(id_field);
  }
  fatal_stop(fatal::kBadInstruction, text, FatalPlace{channel.number(), channel.path()});
}

// The individuals with both parents known that the file does not name
// (`named`, by old number): each is taken as F = 0, likely wrongly.
int32_t known_parents_unnamed(const Pedigree& pedigree, const std::vector<uint8_t>& named) {
  int32_t missing = 0;
  const size_t rows = std::min(pedigree.PED.size(), static_cast<size_t>(pedigree.NREC) + 1);
  for (size_t old_number = 1; old_number < rows; ++old_number) {
    const Parents& parents = pedigree.PED[old_number];
    if (parents[0] != 0 && parents[1] != 0 && named[old_number] == 0) ++missing;
  }
  return missing;
}

// What the pass over the file found, for the stop and the counts after it.
struct CoefficientPass {
  // The individuals the file named, by old number, in bytes rather than
  // bits: a repeat is named, and those with both parents known that the
  // file left out are counted.
  std::vector<uint8_t> named;
  bool any_named = false;
  FirstPassCounts counts;  // cut IDs and skipped records
  int64_t unknown_parent_taken_as_0 = 0;
};

// The first record, looked at where it lies in the channel's buffer, so
// that the file may be a pipe, and checked against line 5 before anything
// is sized by a field number. Kept for the stop of a file none of whose IDs
// is in the pedigree.
std::string checked_first_record(const Settings& settings, InputChannel& channel) {
  std::string_view first;
  const bool has_record = channel.peek_record(first);
  check_inbreeding_field_numbers(settings, has_record, first,
                                 has_record ? count_record_values(first) : 0, channel);
  return std::string(first);
}

// F, entries 0..N, every one 0.0 until the file names it.
std::vector<double>& cleared_coefficients(Statistics& statistics, int32_t N) {
  std::vector<double>& F = statistics.F;
  if (F.size() < static_cast<size_t>(N) + 1) F.resize(static_cast<size_t>(N) + 1);
  std::fill(F.begin(), F.end(), 0.0);
  return F;
}

// One record of the file: skipped and said so, or its coefficient read into
// F by the new number of its ID.
void take_record(const IdReadAhead::Record& record, const Pedigree& pedigree,
                 std::vector<double>& F, CoefficientPass& pass, const InputChannel& channel,
                 OutputChannel& log) {
  if (record.unreadable) {
    warn_unreadable(channel, record.line, log);
    return;
  }
  if (!record.complete) {
    if (record.glued) stop_on_glued(record.line, channel);
    log_too_few_values(channel, record.line, log);
    ++pass.counts.skipped;
    return;
  }
  if (record.cut) {
    log_id_cut(channel, record.line, log);
    ++pass.counts.ids_cut;
  }
  const std::string_view id = trim_right(record.fields[0]);
  check_decimal_comma(record, id, channel);
  const int32_t old_number = pedigree.IDTABLE.GETINDEX(record.extra.key[0]);
  if (old_number < 0) {
    if (record.glued) stop_on_glued(record.line, channel);
    write_free_form(log, {" Individual in inbreeding file does not exist in pedigree. Check ", id});
    return;
  }
  pass.any_named = true;
  if (pass.named[static_cast<size_t>(old_number)] != 0) {
    write_free_form(log, {" Repeated ID in inbreeding file; the last value counts. Check ", id});
  }
  pass.named[static_cast<size_t>(old_number)] = 1;
  double& coefficient = F[static_cast<size_t>(pedigree.OLD2NEW[static_cast<size_t>(old_number)])];
  read_coefficient(record, id, channel, coefficient);
  // The relationships of the run give an individual with an unknown
  // parent a self-relationship of 1: a coefficient above 0 would
  // contradict them, in its offspring's D and its own population value.
  if (coefficient > 0.0 && has_unknown_parent(pedigree, old_number)) {
    if (coefficient > kRoundingNoise) {
      write_free_form(
          log, {" Coefficient of an individual with an unknown parent taken as 0. Check ", id});
      ++pass.unknown_parent_taken_as_0;
    }
    coefficient = 0.0;
  }
}

// Every record of the file, from where the channel stands (it may be a
// pipe, read once): the ID cut to 25 bytes and the coefficient whole, read
// some records ahead so that the slots of the IDs to come are asked for
// early.
CoefficientPass read_records(const Settings& settings, InputChannel& channel,
                             const Pedigree& pedigree, std::vector<double>& F, OutputChannel& log) {
  IdReadAhead records(channel,
                      {{static_cast<size_t>(settings.IFIELDIDINBR) - 1, kIdLength},
                       {static_cast<size_t>(settings.IFIELDINBR) - 1, 0}},
                      pedigree.IDTABLE);
  CoefficientPass pass;
  pass.named.assign(static_cast<size_t>(pedigree.N) + 1, 0);
  records.start_here();
  while (const auto* record = records.next(0, 1)) {
    take_record(*record, pedigree, F, pass, channel, log);
  }
  return pass;
}

}  // namespace

void read_inbreeding_file(const Settings& settings, std::string_view file_name,
                          const Pedigree& pedigree, Statistics& statistics, OutputChannel& log) {
  InputChannel channel(unit::kInput, file_name);
  const std::string first_record = checked_first_record(settings, channel);
  std::vector<double>& F = cleared_coefficients(statistics, pedigree.N);
  const CoefficientPass pass = read_records(settings, channel, pedigree, F, log);
  channel.close();
  write_first_pass_counts(pass.counts);

  if (!pass.any_named) stop_on_no_id_named(settings, first_record, pedigree.IDTABLE, channel);
  OutputChannel* console = &OutputChannel::console();
  write_count(count_text::kNoCoefficient, known_parents_unnamed(pedigree, pass.named),
              {console, &log});
  write_count(count_text::kTakenAsZero, pass.unknown_parent_taken_as_0, {console, &log});
}

}  // namespace torvalen
