// A scratch folder for tests and fuzz targets: fresh, shared with no other
// process, and removed with all it holds when the object goes.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace torvalen::testing {

class ScratchFolder {
 public:
  // A new folder of a name no other process has, under `base`; throws
  // std::runtime_error when it cannot be made.
  explicit ScratchFolder(
      const std::filesystem::path& base = std::filesystem::temp_directory_path());
  // Removes the folder and its content, even what a test made read-only.
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The full path of `name` inside the folder.
  std::string path(std::string_view name) const;
  // Writes `content` byte for byte to `name` in the folder; returns its path.
  std::string write(std::string_view name, std::string_view content) const;
  // The content of `name`, or the text "<missing>" when there is no such file.
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  // Every entry below the folder by its relative name: a file's content,
  // "<dir>" for a folder, "<link>" for a symbolic link; to show that a run
  // created or changed nothing.
  std::map<std::string, std::string> snapshot() const;

 private:
  std::filesystem::path path_;
};

}  // namespace torvalen::testing
