// Test support for the preloaded libraries of the end-to-end tests: which
// file a descriptor of the process stands for.
#pragma once

#include <unistd.h>

#include <string>
#include <string_view>

namespace torvalen::testing {

// Whether descriptor `fd` of this process is open on the file whose full
// path is `file`.
inline bool descriptor_is_file(int fd, std::string_view file) {
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  char target[4096];
  const ssize_t n = readlink(link.c_str(), target, sizeof target);
  return n > 0 && std::string_view(target, static_cast<size_t>(n)) == file;
}

}  // namespace torvalen::testing
