/*
 * Builds the files of an end-to-end job and writes them into a scratch folder. Instruction
 * variants start from kInstructions with chosen lines replaced. lay_out merges a row's changes
 * into a base file list by name, then writes each file; marker contents turn an entry into no
 * file, an empty directory, a FIFO or a symbolic link. loop_pedigree and loop_message build a sire
 * loop of a given length and the text that names it.
 */
#include "base_job.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace torvalen::testing {

std::string instructions_with(int line, const std::string& text) {
  return instructions_with({{line, text}});
}

std::string instructions_with(const std::vector<std::pair<int, std::string>>& changes) {
  std::vector<std::string> lines;
  std::istringstream base(kInstructions);
  for (std::string line; std::getline(base, line);) lines.push_back(line);
  for (const auto& [line, text] : changes) lines.at(static_cast<size_t>(line) - 1) = text;
  std::string joined;
  // Every line, the last included, ends in "\n".
  for (const std::string& l : lines) joined += l + "\n";
  return joined;
}

std::vector<File> base_job_files() {
  return {{"in.txt", kInstructions},
          {"ped.txt", kPedigree},
          {"incl.txt", kReferenceList},
          {"comp.txt", kReportList}};
}

void lay_out(const ScratchFolder& dir, const std::vector<File>& changes,
             const std::vector<File>& base) {
  std::vector<File> files = base;
  for (const File& change : changes) {
    auto it = std::find_if(files.begin(), files.end(),
                           [&](const File& f) { return f.name == change.name; });
    // A change replaces the base entry of the same name and moves to the end, so files are written
    // in that order. A kRemove change therefore drops the base file.
    if (it != files.end()) files.erase(it);
    files.push_back(change);
  }
  for (const File& f : files) {
    if (f.content == kRemove) continue;
    if (f.content == kDirectory) {
      std::filesystem::create_directory(dir.path() / f.name);
    } else if (f.content == kFifo) {
      // On failure ASSERT returns from lay_out, and the files after this one are not written.
      ASSERT_EQ(mkfifo((dir.path() / f.name).c_str(), 0600), 0) << f.name;
    } else if (f.content.starts_with(kLinkTo)) {
      std::filesystem::create_symlink(f.content.substr(std::string_view(kLinkTo).size()),
                                      dir.path() / f.name);
    } else {
      dir.write(f.name, f.content);
    }
  }
}

std::string loop_pedigree(int length) {
  std::string text;
  for (int k = 1; k <= length; ++k) {
    // The last individual's sire wraps to L1: for length 3 the records are "L1 L2 0", "L2 L3 0"
    // and "L3 L1 0". A length of 0 or less gives no loop records.
    text += "L" + std::to_string(k) + " L" + std::to_string(k % length + 1) + " 0\n";
  }
  return text + "A 0 0\nB 0 0\n";
}

std::string loop_message(int length) {
  std::string text = "L1";
  for (int k = 2; k <= std::min(length, 20); ++k) text += " -> L" + std::to_string(k);
  // For length 25: L1 -> L2 … -> L20 -> ... (5 more individuals) -> L1.
  if (length > 20) text += " -> ... (" + std::to_string(length - 20) + " more individuals)";
  return text + " -> L1";
}

}  // namespace torvalen::testing
