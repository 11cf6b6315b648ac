// The channels open at any moment, known so that a fatal stop can save what
// they hold before the process ends.
#pragma once

#include <string_view>

namespace torvalen {

// Writes `record` (line end included) as the last record of the channel
// marked as the log, after what its buffer holds, allocating nothing. Does
// nothing when no log is open or when a write to the log is what failed:
// the stop must not fail again on the file that stopped it.
void write_last_log_record(std::string_view record) noexcept;

// For the interrupt handler: writes the records the log has completed and
// the file does not hold yet, then `record` (line end included), through
// the log's LogView. May run between any two instructions of the run. On a
// pipe, socket or terminal the writes wait for room at most
// kEndingWriteWaitMs in all. Does nothing when no log is open.
void write_interrupt_record(std::string_view record) noexcept;

// Flushes every open output channel (the console included) and closes every
// open channel. Failures are ignored: the run is ending already, and the
// diagnostic that ends it has been written.
void close_all_channels() noexcept;

}  // namespace torvalen
