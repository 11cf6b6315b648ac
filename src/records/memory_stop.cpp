/*
 * Installs a new-handler turning any failed allocation into the no-memory fatal stop.
 */
#include "records/memory_stop.h"

#include <new>

#include "records/fatal_stop.h"

namespace torvalen {

void stop_on_allocation_failure() {
  std::set_new_handler([] { fatal_stop(fatal::kNoMemory); });
}

}  // namespace torvalen
