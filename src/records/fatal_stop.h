// The orderly end of a run on a fatal condition: one line on standard error,
// every open channel flushed and closed, exit with the condition's number.
#pragma once

#include <span>
#include <string_view>

namespace torvalen {

// Numbers of the fatal conditions; each is also the process exit status.
namespace fatal {
inline constexpr int kPermissionDenied = 9;
inline constexpr int kEndOfFile = 24;
inline constexpr int kFileNotFound = 29;
inline constexpr int kOpenFailure = 30;
inline constexpr int kWriteError = 38;
inline constexpr int kNoMemory = 41;
inline constexpr int kSyntaxError = 59;
inline constexpr int kConversionError = 64;
inline constexpr int kTooManyCollisions = 128;
// Stops of this program's own, for input the run cannot go on with.
inline constexpr int kUsage = 2;              // no instruction file named
inline constexpr int kFileNameUnset = 3;      // a file name left blank or never set
inline constexpr int kBadInstruction = 4;     // a setting outside what the run can use
inline constexpr int kPedigreeLoop = 5;       // an individual among its own ancestors
inline constexpr int kReferenceTooSmall = 6;  // fewer than two reference individuals
inline constexpr int kNotRewindable = 7;      // a file read more than once is a pipe or the like
inline constexpr int kFileChanged = 8;        // a file read more than once changed meanwhile
inline constexpr int kFileNamedTwice = 10;    // a file the run writes is named again
inline constexpr int kNotPlainText = 11;      // a file read is UTF-16, compressed or binary
inline constexpr int kReadFailure = 12;       // the system failed to read a file
}  // namespace fatal

// A fatal condition's number and its fixed text.
struct FatalCondition {
  int number;
  std::string_view text;
};

// Every condition a run can stop with, each once.
std::span<const FatalCondition> fatal_conditions();

// The fixed text of a condition number ("file not found" for 29, ...).
std::string_view fatal_text(int number);

// Where a fatal condition arose: a channel number and the file's name as the
// run knows it (made absolute in the diagnostic). Channel 0 means none.
struct FatalPlace {
  int channel = 0;
  std::string_view path;
};

// Writes "torvalen: error <number>: <text>[, channel <c>, file <full path>]"
// on standard error and as the last record of the log when the log is open,
// flushes and closes every open channel and exits with `number`.
[[noreturn]] void fatal_stop(int number, FatalPlace place = {});
// As above with a text of the caller's own instead of the fixed one.
[[noreturn]] void fatal_stop(int number, std::string_view text, FatalPlace place);
// Writes `line` alone on standard error and to the log as above, flushes and
// closes every open channel and exits with `status` (the collision stop of
// the keyed tables).
[[noreturn]] void fatal_stop_plain(int status, std::string_view line);

}  // namespace torvalen
