// The fixed texts of the fatal conditions, in a unit of their own so that a
// build replacing the stop (the fuzz targets) still links the one table.
#include <algorithm>
#include <array>

#include "records/fatal_stop.h"

namespace torvalen {

namespace {

// One entry for each constant in the fatal namespace, 19 in all, each number once and listed in
// rising order. The tests compare every entry with the README's status table and with the line
// that fatal_stop writes, so changing a text here means changing the README too.
constexpr std::array<FatalCondition, 19> kConditions = {{
    {fatal::kUsage, "no instruction file named"},
    {fatal::kFileNameUnset, "file name not set"},
    {fatal::kBadInstruction, "instruction value not usable"},
    {fatal::kPedigreeLoop, "individual is its own ancestor"},
    {fatal::kReferenceTooSmall, "too few individuals in the reference population"},
    {fatal::kNotRewindable, "file read more than once cannot be rewound"},
    {fatal::kFileChanged, "file changed while it was read"},
    {fatal::kPermissionDenied, "permission to access file denied"},
    {fatal::kFileNamedTwice, "same file named twice"},
    {fatal::kNotPlainText, "file is not plain text"},
    {fatal::kReadFailure, "read failure"},
    {fatal::kEndOfFile, "end-of-file during read"},
    {fatal::kFileNotFound, "file not found"},
    {fatal::kOpenFailure, "open failure"},
    {fatal::kWriteError, "error during write"},
    {fatal::kNoMemory, "insufficient virtual memory"},
    {fatal::kSyntaxError, "syntax error in input value"},
    {fatal::kConversionError, "input conversion error"},
    {fatal::kTooManyCollisions, "too many collisions"},
}};

}  // namespace

// Views the whole static table, so the span stays valid for the rest of the run.
std::span<const FatalCondition> fatal_conditions() { return kConditions; }

// A linear search over the 19 entries.
std::string_view fatal_text(int number) {
  const auto found = std::find_if(kConditions.begin(), kConditions.end(),
                                  [number](const FatalCondition& c) { return c.number == number; });
  // A number not in the table, such as 1, gets the text "fatal error", so a stop can still write a
  // line for any status.
  return found != kConditions.end() ? found->text : "fatal error";
}

}  // namespace torvalen
