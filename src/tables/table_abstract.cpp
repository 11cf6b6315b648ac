/*
 * Builds the base's empty slot array from a capacity, and ends the run on a capacity with no
 * usable size, on allocation failure and on too many collisions.
 */
#include "tables/table_abstract.h"

#include <new>

#include "records/fatal_stop.h"
#include "tables/modhashfun.h"

namespace torvalen {

int32_t TABLEABSTRAT_T::size_for_capacity(int32_t capacity) {
  // Above 2^30 the rounding gives no size a 32-bit slot count can hold.
  if (capacity > 1073741824) {
    fatal_stop(fatal::kNoMemory, "table capacity above 1073741824 slots", {});
  }
  return ROUNDINGUPPOWER2(capacity);
}

TABLEABSTRAT_T::TABLEABSTRAT_T(int32_t capacity) : SIZE(size_for_capacity(capacity)) {
  try {
    // A slot holding 0 is empty, so a new table has no occupied slot.
    ID.assign(static_cast<size_t>(SIZE), 0);
  } catch (const std::bad_alloc&) {
    stop_no_memory();
  }
}

void TABLEABSTRAT_T::DESTROY_TABLEABSTRACT_T() {
  FILLED = 0;
  SIZE = 0;
  ID = {};
}

void TABLEABSTRAT_T::stop_too_many_collisions() {
  fatal_stop_plain(fatal::kTooManyCollisions, fatal_text(fatal::kTooManyCollisions));
}

void TABLEABSTRAT_T::stop_no_memory() { fatal_stop(fatal::kNoMemory); }

}  // namespace torvalen
