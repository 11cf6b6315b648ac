#include "tables/text_key_store.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace torvalen {

namespace {

// Blocks of about this many bytes: few allocations for millions of keys,
// little unused room in a small table.
constexpr size_t kBlockBytes = size_t{1} << 17;

}  // namespace

TextKeyStore::TextKeyStore(int32_t keylen)
    : keylen_(static_cast<size_t>(std::max(keylen, 0))),
      shift_(static_cast<unsigned>(std::countr_zero(
          std::max<size_t>(kBlockBytes / std::bit_ceil(std::max<size_t>(keylen_, 1)), 1)))),
      mask_((size_t{1} << shift_) - 1) {}

void TextKeyStore::append(std::string_view key) {
  const size_t i = static_cast<size_t>(count_);
  if ((i >> shift_) == blocks_.size()) {
    // A new block, blank from the start: an entry then takes only its key's
    // characters. Blocks already made do not move.
    blocks_.emplace_back((mask_ + 1) * keylen_, ' ');
  }
  ++count_;
  const size_t n = std::min(key.size(), keylen_);
  if (n > 0) std::memcpy(blocks_[i >> shift_].data() + (i & mask_) * keylen_, key.data(), n);
}

size_t TextKeyStore::memory_bytes() const {
  size_t bytes = blocks_.capacity() * sizeof(std::vector<char>);
  for (const auto& block : blocks_) bytes += block.capacity();
  return bytes;
}

}  // namespace torvalen
