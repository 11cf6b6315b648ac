// The counts a pass writes where users look: records or individuals it
// warned about one by one in the log, summed up on the console, in the log,
// or both.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "records/channel.h"

namespace torvalen {

// The count lines and their texts, each followed by the count.
namespace count_text {
inline constexpr std::string_view kIdsCut = " Records with an ID longer than 25 bytes, cut to 25: ";
inline constexpr std::string_view kSkipped = " Records skipped, too few values or no ID: ";
inline constexpr std::string_view kSelfed =
    " Individuals whose sire and dam are the same individual: ";
inline constexpr std::string_view kNoCoefficient =
    " Individuals with known parents and no coefficient (F = 0): ";
inline constexpr std::string_view kTakenAsZero =
    " Coefficients above 0 with an unknown parent, taken as 0: ";
}  // namespace count_text

// Writes `text` and `count` to each of `outputs`, when `count` is above 0:
// a count of none says nothing. 64-bit: a file's records have no bound.
void write_count(std::string_view text, int64_t count,
                 std::initializer_list<OutputChannel*> outputs);

// What the first pass over a data file skipped or cut, counted on the
// console at the end of that pass, after the pass's own lines in the log.
struct FirstPassCounts {
  int64_t ids_cut = 0;  // records used whose ID was cut to its length
  int64_t skipped = 0;  // records skipped: too few values, or no ID
};
void write_first_pass_counts(const FirstPassCounts& counts);

}  // namespace torvalen
