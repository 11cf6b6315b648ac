// The channels open at any moment, known so that a fatal stop can save what
// they hold before the process ends.
#pragma once

namespace torvalen {

// Flushes every open output channel (the console included) and closes every
// open channel. Failures are ignored: the run is ending already, and the
// diagnostic that ends it has been written.
void close_all_channels() noexcept;

}  // namespace torvalen
