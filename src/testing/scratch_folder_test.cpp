/*
 * Checks ScratchFolder itself and the file helpers it relies on. It covers byte-exact writes,
 * "<missing>" for absent names, and removal of a tree the test has locked. It also checks that
 * each folder is fresh, how snapshot reports files, folders and links, and how write_file and
 * read_file treat overwrites, absent files and missing folders.
 */
#include "testing/scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "testing/files.h"

namespace torvalen::testing {
namespace {

namespace fs = std::filesystem;

TEST(ScratchFolder, HoldsFilesAndGoesWithAllOfThemEvenLocked) {
  fs::path where;
  {
    const ScratchFolder folder;
    where = folder.path();
    // The length-5 string keeps its NUL and CR LF, so the write must neither stop at the NUL nor
    // translate line ends.
    EXPECT_EQ(folder.write("a.txt", std::string("x\r\n\0y", 5)), (where / "a.txt").string());
    EXPECT_EQ(folder.read("a.txt"), std::string("x\r\n\0y", 5));
    EXPECT_TRUE(folder.exists("a.txt"));
    EXPECT_EQ(folder.read("b.txt"), "<missing>");
    EXPECT_FALSE(folder.exists("b.txt"));

    // A test may leave folders nobody can list or write into.
    fs::create_directories(where / "sub" / "deeper");
    folder.write("sub/deeper/c.txt", "c");
    // c.txt is written before its folder is locked; mode 0 leaves it unlistable, so removal must
    // reopen it.
    chmod((where / "sub" / "deeper").c_str(), 0);
    chmod((where / "sub").c_str(), 0500);
    chmod(where.c_str(), 0500);
  }
  // Checked outside the block, after the destructor has run.
  EXPECT_FALSE(fs::exists(where));
}

TEST(ScratchFolder, EachOneIsNew) {
  const ScratchFolder first;
  const ScratchFolder second;
  EXPECT_NE(first.path(), second.path());
  EXPECT_TRUE(fs::is_empty(second.path()));
}

TEST(ScratchFolder, SnapshotShowsEveryEntryBelowIt) {
  const ScratchFolder folder;
  folder.write("a.txt", "a");
  fs::create_directory(folder.path() / "sub");
  folder.write("sub/b.txt", std::string("b\0", 2));
  // A relative target, so snapshot must report "<link>" rather than follow it to "a".
  fs::create_symlink("a.txt", folder.path() / "link");
  const std::map<std::string, std::string> expected = {
      {"a.txt", "a"}, {"link", "<link>"}, {"sub", "<dir>"}, {"sub/b.txt", std::string("b\0", 2)}};
  EXPECT_EQ(folder.snapshot(), expected);
}

TEST(Files, WholeFileBackAndFailuresThatShow) {
  const ScratchFolder folder;
  write_file(folder.path("f.txt"), "first, longer content");
  // Without truncation, this shorter write over 21 bytes would read back as "second longer
  // content".
  write_file(folder.path("f.txt"), "second");
  EXPECT_EQ(read_file(folder.path("f.txt")), "second");
  // Unlike ScratchFolder::read, an absent file reads as an empty string.
  EXPECT_EQ(read_file(folder.path("absent.txt")), "");
  EXPECT_THROW(write_file(folder.path("no_folder/f.txt"), "x"), std::runtime_error);
}

}  // namespace
}  // namespace torvalen::testing
