/*
 * Implements both end-of-run checks with non-fatal gtest expectations, so one failing run reports
 * every mismatch.
 */
#include "run_checks.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "expected_records.h"

namespace torvalen::testing {

void expect_status_and_message(const RunResult& run, int status,
                               const std::vector<std::string>& message_parts) {
  EXPECT_EQ(run.status, status) << run.err;
  if (status == 0) {
    EXPECT_EQ(run.err, "");
  } else {
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // rfind starting at position 0 can only match at the very start, so this checks the prefix.
    EXPECT_EQ(run.err.rfind("torvalen: error " + std::to_string(status) + ": ", 0), 0u) << run.err;
  }
  for (const std::string& part : message_parts) {
    EXPECT_NE(run.err.find(part), std::string::npos) << part << " not in " << run.err;
  }
}

void expect_log_tail(const std::string& log, const std::vector<std::string>& records_before,
                     const std::string& message) {
  const std::string tail = records(records_before) + message;
  // Fatal here because a log shorter than the tail would make the start index below underflow.
  ASSERT_GE(log.size(), tail.size()) << log;
  EXPECT_EQ(log.substr(log.size() - tail.size()), tail) << log;
}

}  // namespace torvalen::testing
