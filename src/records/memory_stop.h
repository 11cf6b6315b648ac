// Turns an allocation that fails anywhere in the run into the fatal stop 41
// ("insufficient virtual memory") instead of an uncaught exception.
#pragma once

namespace torvalen {

// Installs the handler; the program calls it once at its start.
void stop_on_allocation_failure();

}  // namespace torvalen
