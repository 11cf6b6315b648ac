/*
 * Makes a folder of a fresh name with mkdtemp when the object is built, and removes it with
 * everything inside when the object goes. Every other member works relative to `path_`, which is
 * set once in the constructor and never changed. `write` and `read` hand off to the shared file
 * helpers, and `snapshot` walks the whole tree and uses `read` for each file's bytes.
 */
#include "testing/scratch_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

#include "testing/files.h"

namespace torvalen::testing {

namespace fs = std::filesystem;

namespace {

// Removes `folder` and its content, opening up on the way down the folders
// a test locked, or remove_all could neither list nor empty them.
void remove_tree(const fs::path& folder) {
  std::error_code ignored;
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
  // The error_code overloads keep a locked or vanished entry from throwing, since an exception
  // escaping the destructor would end the program.
  for (fs::recursive_directory_iterator it(folder, ignored), end; it != end;
       it.increment(ignored)) {
    // Links are skipped because fs::permissions follows them and would change a target outside the
    // folder.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      // The iterator enters this folder only on its next step, so opening it here lets that step
      // list it: a test's 0500 and 0 folders both become owner-writable and listable.
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::remove_all(folder, ignored);
}

}  // namespace

ScratchFolder::ScratchFolder(const fs::path& base) {
  // mkdtemp overwrites the six X characters in place, so the buffer must be writable and keep that
  // suffix.
  std::string pattern = (base / "torvalen-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot make a scratch folder under " + base.string());
  }
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() { remove_tree(path_); }

std::string ScratchFolder::path(std::string_view name) const { return (path_ / name).string(); }

std::string ScratchFolder::write(std::string_view name, std::string_view content) const {
  std::string file = path(name);
  write_file(file, content);
  return file;
}

std::string ScratchFolder::read(std::string_view name) const {
  const fs::path file = path_ / name;
  if (!fs::exists(file)) return "<missing>";
  return read_file(file);
}

bool ScratchFolder::exists(std::string_view name) const { return fs::exists(path_ / name); }

std::map<std::string, std::string> ScratchFolder::snapshot() const {
  std::map<std::string, std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    // Lexically: fs::relative would follow a link and name its target.
    const std::string name = entry.path().lexically_relative(path_).string();
    // Checks the link first: is_directory follows a link, so a link to a folder would otherwise
    // show "<dir>".
    entries[name] = entry.is_symlink() ? "<link>" : entry.is_directory() ? "<dir>" : read(name);
  }
  return entries;
}

}  // namespace torvalen::testing
