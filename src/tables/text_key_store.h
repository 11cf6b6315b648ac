// The key store of the text-keyed table: its keys in index order, KEYLEN
// characters each, in blocks that never move once allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace torvalen {

// Entries 1..count() of `keylen` characters, blank-filled. Storage grows a
// block at a time and an entry never moves, so a view of it stays valid
// while the table grows, and growth rebuilds only the slots, never the keys.
// Copying copies every block; moving hands them over.
class TextKeyStore {
 public:
  TextKeyStore() = default;
  explicit TextKeyStore(int32_t keylen);

  // The `keylen` characters of entry `index`, 1 <= index <= count().
  const char* entry(int32_t index) const {
    const size_t i = static_cast<size_t>(index - 1);
    return blocks_[i >> shift_].data() + (i & mask_) * keylen_;
  }
  // Stores `key` (at most keylen characters) as entry count() + 1, filled
  // out with blanks.
  void append(std::string_view key);
  int32_t count() const { return count_; }
  // Bytes the blocks hold.
  size_t memory_bytes() const;

 private:
  size_t keylen_ = 0;
  unsigned shift_ = 0;  // entries per block = 2^shift_
  size_t mask_ = 0;
  int32_t count_ = 0;
  std::vector<std::vector<char>> blocks_;
};

}  // namespace torvalen
