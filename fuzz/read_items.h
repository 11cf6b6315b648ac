// The items of one fuzzed free-form read, chosen by a line of letters, so
// that a seed file says in its first line what its reads fill.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/free_form_read.h"

namespace torvalen::fuzzing {

// Items in the order of `kinds`: i a 32-bit integer, r a 64-bit real, s a
// text of 1 character, any other letter a text of 25 characters; at most
// eight, and one text of 25 when `kinds` is empty. Two sets made from the
// same letters start with equal contents.
class ReadItems {
 public:
  explicit ReadItems(std::string_view kinds) {
    if (kinds.size() > kMax) kinds = kinds.substr(0, kMax);
    if (kinds.empty()) kinds = "t";
    // Reserved up front: the items point into these vectors.
    integers_.reserve(kMax);
    reals_.reserve(kMax);
    texts_.reserve(kMax);
    for (char kind : kinds) {
      if (kind == 'i') {
        integers_.push_back(7);
        items_.emplace_back(integers_.back());
      } else if (kind == 'r') {
        reals_.push_back(0.5);
        items_.emplace_back(reals_.back());
      } else {
        texts_.emplace_back(kind == 's' ? 1 : 25, '.');
        items_.emplace_back(texts_.back());
      }
    }
  }
  ReadItems(const ReadItems&) = delete;
  ReadItems& operator=(const ReadItems&) = delete;

  std::span<const ReadItem> items() const { return items_; }

  // True when every text still has the length it was made with.
  bool texts_keep_their_lengths() const {
    for (const std::string& text : texts_) {
      if (text.size() != 1 && text.size() != 25) return false;
    }
    return true;
  }

  // Equal contents, reals compared bit for bit (a NaN equals itself).
  bool same_values(const ReadItems& other) const {
    return integers_ == other.integers_ && texts_ == other.texts_ &&
           reals_.size() == other.reals_.size() &&
           (reals_.empty() ||
            std::memcmp(reals_.data(), other.reals_.data(), reals_.size() * sizeof(double)) == 0);
  }

 private:
  static constexpr size_t kMax = 8;
  std::vector<int32_t> integers_;
  std::vector<double> reals_;
  std::vector<std::string> texts_;
  std::vector<ReadItem> items_;
};

}  // namespace torvalen::fuzzing
