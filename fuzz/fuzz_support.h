// What the fuzz targets share: a fatal stop that comes back to the target
// as an exception instead of ending the process, a scratch folder to work
// in, and the small helpers that build one input's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace torvalen::fuzzing {

// Thrown by the fuzz build's fatal_stop: the run reached a fatal condition
// with this number. Unwinding closes every channel the run had open.
struct FatalStop {
  int number;
};

// Once per process: moves into a fresh scratch folder (in memory where the
// system has one) and sends standard output, the run's console, nowhere.
void prepare_process();

// Writes `content` byte for byte to `name` in the current folder.
void write_file(const std::string& name, std::string_view content);

// Ends the fuzzing with a finding: `what` on standard error, then abort, so
// that libFuzzer keeps the input that led here.
[[noreturn]] void finding(const std::string& what);

// A fatal stop numbered `number` is a correct outcome of this target when
// it is one of `expected`; any other stop is a finding.
void expect_stop(int number, std::initializer_list<int> expected);

// The input as text.
inline std::string_view as_text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The first line of `input` (without its line feed) and the rest.
std::string_view take_line(std::string_view& input);

}  // namespace torvalen::fuzzing
