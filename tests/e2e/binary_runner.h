// Runs the torvalen binary in a scratch directory of its own and collects
// what it wrote: exit status, standard output, standard error and files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace torvalen::testing {

// What one run of the binary left behind.
struct RunResult {
  int status = -1;  // exit status, or -1 when the process did not exit
  std::string out;
  std::string err;
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes `content` byte for byte to `name` inside the directory.
  void write(std::string_view name, std::string_view content) const;
  // The content of `name`, or the text "<missing>" when there is no file.
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;

 private:
  std::filesystem::path path_;
};

// Runs the binary with `args` in `dir`; `limit_bytes` > 0 caps its address
// space.
RunResult run_torvalen(const ScratchDir& dir, const std::vector<std::string>& args,
                       long limit_bytes = 0);

// Joins `lines`, each ended with CR LF, as the program writes records.
std::string records(const std::vector<std::string>& lines);

}  // namespace torvalen::testing
