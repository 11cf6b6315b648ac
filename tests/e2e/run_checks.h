// Checks of how a run of the binary ended, shared by the end-to-end tables:
// a sound end or one fatal stop, and the log as far as the run got.
#pragma once

#include <string>
#include <vector>

#include "binary_runner.h"

namespace torvalen::testing {

// Expects `run` to have ended with `status`: status 0 with nothing on
// standard error; any other as one line opening "torvalen: error <status>: "
// that holds every one of `message_parts`.
void expect_status_and_message(const RunResult& run, int status,
                               const std::vector<std::string>& message_parts);

// Expects `log` to end with `records_before` and then `message`, the
// stop's own line: every record written before a stop reaches the log.
void expect_log_tail(const std::string& log, const std::vector<std::string>& records_before,
                     const std::string& message);

}  // namespace torvalen::testing
