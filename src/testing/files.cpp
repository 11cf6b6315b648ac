/*
 * Reads and writes whole files in binary mode, so nothing is translated between the test and the
 * bytes on disk.
 */
#include "testing/files.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace torvalen::testing {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::filesystem::path& path, std::string_view content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing before the check catches a failed final flush as well as a failed open or write.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace torvalen::testing
