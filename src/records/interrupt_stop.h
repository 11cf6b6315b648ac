// The end of a run stopped from outside (SIGINT, SIGTERM, SIGHUP): the
// records the log has completed reach it, then a record saying the run was
// interrupted, also on standard error, and the process exits with 128 plus
// the signal's number. A later reader of the log can tell such a run from a
// finished one.
#pragma once

namespace torvalen {

// Installs the handler for SIGINT, SIGTERM and SIGHUP, except for a signal
// ignored when the process started (as nohup leaves SIGHUP): the caller
// asked for the run not to end on it. While the handler runs, the other two
// signals wait.
void stop_on_interrupt();

// Holds the three signals until the process ends: the fatal stop and the
// normal end (from the close of the last result file on) call it, so that a
// signal arriving then neither adds a second message nor changes the status
// of a run whose end is already written. A write while they are held cannot
// be cut short by one, so it waits for room in short steps (see RoomWait),
// and from the moment one is pending it waits only so long: a held signal
// still sees the process end within seconds.
void hold_interrupts() noexcept;

// Whether hold_interrupts has been called.
bool interrupts_held() noexcept;

// Whether one of the three signals is held and waiting: the run is ending.
bool interrupt_pending() noexcept;

}  // namespace torvalen
