// Reading the pedigree file into the ID table and PED: the field count, the
// counting, individuals and parents passes, and the unknown-parent test.
#pragma once

#include <cstdint>
#include <string_view>

#include "records/channel.h"
#include "state/state.h"

namespace torvalen {

// Number of values in the channel's first record, counted as a data record
// is read (an empty value between commas or after a final comma counts,
// quotes are honoured; 0 for a blank record or an empty file); the channel
// stays at its first record.
int32_t GETNUMBERFIELDSINRECORD(InputChannel& channel);

// False when `ANIMAL` (a 25-character ID) codes an unknown parent under the
// settings of instruction line 6, true for a real parent. The marker is one
// character, and its position counts characters: those of UTF-8 text, or
// bytes where the ID is not UTF-8.
bool REALPARENT(const Settings& settings, std::string_view ANIMAL);

// The row capacity of PED and IPED for `records` counted records: 1.1 times
// the count in single precision, truncated.
int32_t pedigree_capacity(int32_t records);

// The whole pedigree phase: opens `file_name` (PEDFILE as checked) on the
// input channel, checks the field numbers of instruction line 2 against the
// first record, counts the records, creates PED (zero; at least N + 1 rows,
// row 0 unused), enters the individuals, then the parents, writes the
// progress lines to the console and the counts and warnings to `log`, and
// closes the file.
// One record gives one individual; records with too few values, a blank
// ID or that cannot be read are skipped (logged in the counting pass) and
// not numbered. An individual whose ID reads as an unknown parent is logged
// at its first record: its offspring are not linked to it. A record that
// leaves its individual's sire and dam one individual is logged, and the
// individuals left so are counted on the console and in the log. An ID
// longer than 25 bytes is logged, and such records counted on the console,
// in the counting pass. A file
// whose later passes meet other records than the counting pass stops the
// run with 8.
// `pedigree.IDTABLE` must be an empty table with 25-character keys.
void read_pedigree(const Settings& settings, std::string_view file_name, Pedigree& pedigree,
                   OutputChannel& log);

}  // namespace torvalen
