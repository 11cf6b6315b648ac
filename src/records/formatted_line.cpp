/*
 * Parses a parenthesised format text into two flat descriptor lists, then renders lists of typed
 * items with them. The constructor runs FormatParser, which expands repeat counts and groups into
 * head_ and puts the starred group's descriptors into star_; any malformed text throws
 * std::invalid_argument. render walks head_ once, then repeats star_ until the items run out or,
 * with no starred group, starts a new CR LF-separated record with head_ again. write renders
 * straight into the channel's buffer and then ends the record there.
 */
#include "records/formatted_line.h"

#include <cctype>
#include <stdexcept>
#include <string>

#include "records/number_format.h"

namespace torvalen {
namespace {

// Every parse error passes through here, so the message quotes the whole format, as in: format
// "(F5)": expected '.'.
[[noreturn]] void bad_format(std::string_view text, std::string_view why) {
  throw std::invalid_argument("format \"" + std::string(text) + "\": " + std::string(why));
}

// Reads a format text into flat descriptor lists: repeat counts and groups
// are expanded once here, so rendering only walks a list.
class FormatParser {
 public:
  explicit FormatParser(std::string_view text) : text_(text) {}

  template <class Descriptor>
  void parse(std::vector<Descriptor>& head, std::vector<Descriptor>& star) {
    // Only this outermost list gets a place for a starred group; nested lists are given nullptr.
    expect('(');
    parse_list(head, &star);
    expect(')');
    skip_blanks();
    // Trailing blanks are allowed, but anything else after the closing parenthesis is rejected,
    // for example "(A))".
    if (pos_ != text_.size()) bad_format(text_, "text after the closing parenthesis");
  }

 private:
  template <class Descriptor>
  void parse_list(std::vector<Descriptor>& out, std::vector<Descriptor>* star) {
    bool starred = false;
    for (;;) {
      // Runs after the comma that follows a starred group, so "(*(A),I0)" is rejected here.
      if (starred) bad_format(text_, "a starred group must come last");
      skip_blanks();
      if (peek() == '*') {
        // Inside a group or inside the starred group itself there is nowhere to put a star, so
        // "(2(*(A)))" is rejected.
        if (star == nullptr) bad_format(text_, "a starred group inside a group");
        ++pos_;
        expect('(');
        parse_list<Descriptor>(*star, nullptr);
        expect(')');
        // A starred group of X alone would never use an item, so render's endless repeat of star_
        // would never return. For that reason "(*(X))" is rejected.
        bool takes_items = false;
        for (const auto& d : *star) takes_items = takes_items || d.kind != Descriptor::Kind::kX;
        if (!takes_items) bad_format(text_, "a starred group without a data descriptor");
        starred = true;
      } else {
        parse_item(out);
      }
      skip_blanks();
      if (peek() != ',') return;
      ++pos_;
    }
  }

  template <class Descriptor>
  void parse_item(std::vector<Descriptor>& out) {
    // The repeat count defaults to 1, and "(0A)" is rejected. A repeated group is copied in
    // already expanded: "(2(A,I0))" becomes A,I0,A,I0.
    int repeat = number_or(1);
    if (repeat < 1) bad_format(text_, "repeat count below 1");
    skip_blanks();
    if (peek() == '(') {
      ++pos_;
      std::vector<Descriptor> group;
      parse_list<Descriptor>(group, nullptr);
      expect(')');
      for (int i = 0; i < repeat; ++i) out.insert(out.end(), group.begin(), group.end());
      return;
    }
    Descriptor d{};
    // Letters are case-blind, so "i10" and "g0" work. At the end of the text peek gives '\0',
    // which falls to "unknown descriptor".
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(peek())));
    ++pos_;
    switch (letter) {
      case 'A':
        d.kind = Descriptor::Kind::kA;
        // A without a width gets 0, which render takes as "write the whole text".
        d.width = number_or(0);
        break;
      // X takes no width of its own: in "3X" the 3 is a repeat count, which gives three X
      // descriptors.
      case 'X': d.kind = Descriptor::Kind::kX; break;
      case 'I':
        d.kind = Descriptor::Kind::kI;
        d.width = number_or(-1);
        if (d.width < 0) bad_format(text_, "I without a width");
        break;
      case 'F':
        d.kind = Descriptor::Kind::kF;
        d.width = number_or(-1);
        expect('.');
        d.decimals = number_or(-1);
        if (d.width < 0 || d.decimals < 0) bad_format(text_, "F needs w.d");
        break;
      case 'G':
        d.kind = Descriptor::Kind::kG;
        // Both "G5" and a bare "G" (read as -1) are rejected.
        if (number_or(-1) != 0) bad_format(text_, "only g0 is known");
        break;
      default: bad_format(text_, "unknown descriptor");
    }
    for (int i = 0; i < repeat; ++i) out.push_back(d);
  }

  void skip_blanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  // Skips blanks first, so blanks may stand between any tokens, as in " ( A , 2X , I0 ) ".
  char peek() {
    skip_blanks();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  void expect(char c) {
    if (peek() != c) bad_format(text_, std::string("expected '") + c + "'");
    ++pos_;
  }
  // A run of digits, or `absent` when none follows.
  int number_or(int absent) {
    skip_blanks();
    if (pos_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[pos_])))
      return absent;
    int value = 0;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      value = value * 10 + (text_[pos_] - '0');
      // The check runs after each digit, so value never goes above 1000009 and cannot overflow an
      // int.
      if (value > 100000) bad_format(text_, "number too large");
      ++pos_;
    }
    return value;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

}  // namespace

Format::Format(std::string_view text) {
  FormatParser(text).parse(head_, star_);
  // A starred group was already checked in the parser. Without one, a head of X alone would make
  // render start new records forever, so "(X)" is rejected.
  if (star_.empty()) {
    bool takes_items = false;
    for (const auto& d : head_) takes_items = takes_items || d.kind != Descriptor::Kind::kX;
    if (!takes_items) bad_format(text, "no data descriptor");
  }
}

namespace {

[[noreturn]] void mismatch() {
  throw std::invalid_argument("format descriptor does not fit the item's kind");
}

}  // namespace

void Format::render(std::span<const LineItem> items, std::string& out) const {
  size_t next = 0;
  // For example, "(A,X)" with one item gives "a", not "a ".
  size_t pending_blanks = 0;  // X before an item; dropped after the last item
  // Writes the item for `d`; false once the items are used up.
  auto apply = [&](const Descriptor& d) {
    if (d.kind == Descriptor::Kind::kX) {
      ++pending_blanks;
      return true;
    }
    // Stops at the first data descriptor that finds no item left: "(A,X,I0)" with one item gives
    // "a", and "(A,I0)" with no items gives "".
    if (next == items.size()) return false;
    out.append(pending_blanks, ' ');
    pending_blanks = 0;
    const LineItem& item = items[next++];
    switch (d.kind) {
      case Descriptor::Kind::kA: {
        const auto* text = std::get_if<std::string_view>(&item);
        if (text == nullptr) mismatch();
        size_t width = static_cast<size_t>(d.width);
        // A width of 0 writes the text in full. A3 cuts "abcdef" to "abc", and A5 right-aligns
        // "ab" as "   ab".
        if (width == 0) {
          out.append(*text);
        } else if (width <= text->size()) {
          out.append(text->substr(0, width));
        } else {
          out.append(width - text->size(), ' ');
          out.append(*text);
        }
        break;
      }
      case Descriptor::Kind::kI: {
        int64_t storage = 0;
        const int64_t* integer = line_integer(item, storage);
        // A null result from line_integer is taken to mean that the item is not an integer.
        if (integer == nullptr) mismatch();
        append_integer(out, *integer, d.width);
        break;
      }
      case Descriptor::Kind::kF: {
        const auto* real = std::get_if<double>(&item);
        if (real == nullptr) mismatch();
        append_fixed(out, *real, d.width, d.decimals);
        break;
      }
      // g0 writes text as it is and integers without padding. Anything else is read as a double,
      // and std::get throws std::bad_variant_access if the item holds none.
      case Descriptor::Kind::kG:
        if (const auto* text = std::get_if<std::string_view>(&item)) {
          out.append(*text);
        } else if (int64_t storage = 0; const int64_t* integer = line_integer(item, storage)) {
          append_integer(out, *integer, 0);
        } else {
          append_general_real(out, std::get<double>(item));
        }
        break;
      case Descriptor::Kind::kX: break;
    }
    return true;
  };

  for (;;) {
    for (const Descriptor& d : head_) {
      if (!apply(d)) return;
    }
    // Items that run out exactly at the end of head_ end the record with no line end; render never
    // writes a final CR LF.
    if (next == items.size()) return;
    if (!star_.empty()) {
      // This always ends, because the parser made sure star_ holds a data descriptor.
      while (true) {
        for (const Descriptor& d : star_) {
          if (!apply(d)) return;
        }
      }
    }
    // Items remain at the end of the format: a new record, the format again.
    out.append("\r\n");
    // Blanks held from the end of one record do not carry into the next.
    pending_blanks = 0;
  }
}

void Format::write(OutputChannel& channel, std::span<const LineItem> items) const {
  // Renders straight into the channel's own buffer, and end_record then closes that record.
  render(items, channel.buffer());
  channel.end_record();
}

}  // namespace torvalen
