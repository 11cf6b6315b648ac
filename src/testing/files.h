// Whole files read and written byte for byte, for tests that give the
// program its input and compare what it wrote.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace torvalen::testing {

// The content of `path`; empty when the file cannot be read.
std::string read_file(const std::filesystem::path& path);

// Replaces `path` by `content`; throws std::runtime_error when the file
// cannot be written, so that a test never runs on input it did not get.
void write_file(const std::filesystem::path& path, std::string_view content);

}  // namespace torvalen::testing
