// A key of any of the five table kinds, seen through the tables' common
// virtual operations: a text, a 32-bit integer or real, or a vector of them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace torvalen {

// A non-owning view of one key. The constructors are explicit so that a
// table's own typed calls (ADD("DEU1"), ADD(7)) never pass through it.
class TableKey {
 public:
  using Value = std::variant<std::string_view, int32_t, float, std::span<const int32_t>,
                             std::span<const float>>;

  TableKey() = default;  // the empty text
  explicit TableKey(std::string_view text) : value_(text) {}
  explicit TableKey(const char* text) : value_(std::string_view(text)) {}
  explicit TableKey(int32_t key) : value_(key) {}
  explicit TableKey(float key) : value_(key) {}
  explicit TableKey(std::span<const int32_t> key) : value_(key) {}
  explicit TableKey(std::span<const float> key) : value_(key) {}

  const Value& value() const { return value_; }
  // The key as type T, or nullptr when it is of another kind.
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&value_);
  }

 private:
  Value value_;
};

}  // namespace torvalen
