/*
 * Writes one-line warnings about single data records, each made of a fixed text, the channel's
 * path with trailing blanks trimmed, and the record's line. An unreadable record is reported on
 * both the console and the log; too few values, a missing ID and a cut ID go to the log alone.
 */
#include "run/read_error_warning.h"

#include <cstdint>
#include <string_view>

#include "records/free_form_line.h"

namespace torvalen {

namespace {

// The file as its instruction line names it, then its line.
void write_file_line(OutputChannel& out, std::string_view text, const InputChannel& channel,
                     long line) {
  // The line number is widened to int64_t so that it is written as a number item.
  const LineItem items[] = {text, trim_right(channel.path()), std::string_view(" at line "),
                            static_cast<int64_t>(line)};
  write_free_form(out, items);
}

}  // namespace

void warn_unreadable(const InputChannel& channel, long line, OutputChannel& log) {
  constexpr std::string_view kText = " Unreadable record skipped. Check ";
  // The same text goes to both outputs, so the console shows each unreadable record that the log
  // notes.
  write_file_line(OutputChannel::console(), kText, channel, line);
  write_file_line(log, kText, channel, line);
}

void log_too_few_values(const InputChannel& channel, long line, OutputChannel& log) {
  write_file_line(log, " Too few values; record skipped. Check ", channel, line);
}

void log_no_id(const InputChannel& channel, long line, OutputChannel& log) {
  write_file_line(log, " No ID; record skipped. Check ", channel, line);
}

void log_id_cut(const InputChannel& channel, long line, OutputChannel& log) {
  write_file_line(log, " ID longer than 25 bytes cut to at most 25. Check ", channel, line);
}

}  // namespace torvalen
