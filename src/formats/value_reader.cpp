#include "formats/value_reader.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/error.h"

namespace {

constexpr int kEndOfFileByte = 0x1A;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The digits of a decimal number as read, enough of them to round it exactly: its value is
// 0.<significant> x 10^point, plus a tail whose only trace is whether it held a non-zero digit.
// It owns no memory: with nothing to destroy when a read fails, reading a number costs the page's
// build, whose exceptions go through the browser, no more than the calls themselves.
class DecimalNumber {
 public:
  void AddDigit(int digit, bool before_point) {
    if (size_ == 0 && digit == 0) {
      if (!before_point) --point_;
      return;
    }
    if (before_point) ++point_;
    if (size_ < kKeptDigits) {
      significant_[size_++] = static_cast<char>('0' + digit);
    } else if (digit != 0) {
      dropped_nonzero_ = true;
    }
  }

  void AddExponentDigit(int digit) {
    exponent_ = std::min<int64_t>(exponent_ * 10 + digit, kExponentLimit);
  }
  void SetExponentNegative() { exponent_negative_ = true; }
  void SetNegative() { negative_ = true; }

  // The nearest integer, ties to the even one; fails with 6 outside the 16-bit range.
  int16_t Rounded() const {
    if (size_ == 0) return 0;
    int64_t whole_digits = point_ + (exponent_negative_ ? -exponent_ : exponent_);
    // A leading non-zero digit and six places before the point is at least 100000.
    if (whole_digits > 5) throw Failure(kOverflow);
    int32_t whole = 0;
    for (int64_t i = 0; i < whole_digits; ++i) whole = whole * 10 + DigitAt(i);
    int first_fraction_digit = whole_digits >= 0 ? DigitAt(whole_digits) : 0;
    bool rest_nonzero = dropped_nonzero_;
    for (int64_t i = std::max<int64_t>(whole_digits + 1, 0); i < Size(); ++i) {
      rest_nonzero = rest_nonzero || DigitAt(i) != 0;
    }
    if (first_fraction_digit > 5 ||
        (first_fraction_digit == 5 && (rest_nonzero || whole % 2 == 1))) {
      ++whole;
    }
    int32_t value = negative_ ? -whole : whole;
    if (value < INT16_MIN || value > INT16_MAX) throw Failure(kOverflow);
    return static_cast<int16_t>(value);
  }

 private:
  // More digits than any 16-bit value and its rounding digit need.
  static constexpr size_t kKeptDigits = 20;
  static constexpr int64_t kExponentLimit = 1'000'000'000;

  int64_t Size() const { return static_cast<int64_t>(size_); }
  int DigitAt(int64_t i) const { return i < Size() ? significant_[i] - '0' : 0; }

  std::array<char, kKeptDigits> significant_{};
  size_t size_ = 0;
  bool dropped_nonzero_ = false;
  int64_t point_ = 0;
  int64_t exponent_ = 0;
  bool exponent_negative_ = false;
  bool negative_ = false;
};

void StripText(std::string& value) {
  size_t end = value.find_last_not_of(' ');
  value.erase(end == std::string::npos ? 0 : end + 1);
  value.erase(0, std::min(value.find_first_not_of(" \t"), value.size()));
}

}  // namespace

int ValueReader::Peek() {
  if (at_end_) return -1;
  if (position_ == chunk_.size()) {
    chunk_ = next_chunk_();
    position_ = 0;
  }
  // The end of the file stays where it is: nothing after it is ever read.
  if (chunk_.empty() || chunk_[position_] == kEndOfFileByte) {
    at_end_ = true;
    return -1;
  }
  return chunk_[position_];
}

// Always after a Peek, which has the byte ready.
void ValueReader::Take() {
  if (!at_end_) ++position_;
}

template <typename Predicate>
void ValueReader::TakeWhile(Predicate taken) {
  // A chunk at a time: the runs of blanks between values are the only reading without a bound.
  while (Peek() >= 0) {
    const uint8_t* next = chunk_.data() + position_;
    const uint8_t* end = chunk_.data() + chunk_.size();
    while (next < end && *next != kEndOfFileByte && taken(*next)) ++next;
    position_ = static_cast<size_t>(next - chunk_.data());
    if (next < end) return;
  }
}

void ValueReader::StartItem(size_t longest, int16_t code) {
  item_bytes_left_ = longest;
  item_too_long_code_ = code;
}

void ValueReader::TakeInItem() {
  if (item_bytes_left_ == 0) throw Failure(item_too_long_code_);
  --item_bytes_left_;
  Take();
}

int ValueReader::PeekInItem() {
  while (Peek() == '\n') TakeInItem();
  int c = Peek();
  return c == ' ' || c == ',' || c == '\r' ? -1 : c;
}

void ValueReader::SkipBlanksInNumbers() {
  TakeWhile([](uint8_t c) { return c == ' ' || c == '\n'; });
}

void ValueReader::TakeSeparator() {
  if (Peek() == ',') {
    Take();
  } else if (Peek() == '\r') {
    Take();
    if (Peek() == '\n') Take();
  }
}

int16_t ValueReader::ReadNumber() {
  SkipBlanksInNumbers();
  if (Peek() < 0) throw Failure(kInputPastEndOfFile);

  StartItem(kLongestNumberItem, kOverflow);
  DecimalNumber number;
  int c = PeekInItem();
  if (c == '+' || c == '-') {
    if (c == '-') number.SetNegative();
    TakeInItem();
    c = PeekInItem();
  }
  for (; IsDigit(c); TakeInItem(), c = PeekInItem()) number.AddDigit(c - '0', true);
  if (c == '.') {
    TakeInItem();
    for (c = PeekInItem(); IsDigit(c); TakeInItem(), c = PeekInItem()) {
      number.AddDigit(c - '0', false);
    }
  }
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    TakeInItem();
    c = PeekInItem();
    if (c == '+' || c == '-') {
      if (c == '-') number.SetExponentNegative();
      TakeInItem();
      c = PeekInItem();
    }
    for (; IsDigit(c); TakeInItem(), c = PeekInItem()) number.AddExponentDigit(c - '0');
  }
  // Whatever follows the number's leading part belongs to the item and is skipped.
  while (PeekInItem() >= 0) TakeInItem();
  SkipBlanksInNumbers();
  TakeSeparator();
  return number.Rounded();
}

void ValueReader::ReadNumbers(std::span<int16_t> values) {
  for (int16_t& value : values) value = ReadNumber();
}

std::string ValueReader::ReadText() {
  TakeWhile([](uint8_t c) { return c == ' '; });
  if (Peek() < 0) throw Failure(kInputPastEndOfFile);

  StartItem(kLongestTextItem, kBadFileName);
  std::string value;
  if (Peek() == '"') {
    Take();
    for (int c = Peek(); c >= 0 && c != '"'; c = Peek()) {
      TakeInItem();
      if (c != 0) value.push_back(static_cast<char>(c));
    }
    Take();  // the closing quote
    TakeWhile([](uint8_t c) { return c == ' '; });
    TakeSeparator();
    return value;
  }

  bool after_line_feed = false;
  for (int c = Peek(); c >= 0; c = Peek()) {
    // A carriage return right after a dropped line feed is dropped with it.
    if (c == ',' || (c == '\r' && !after_line_feed)) {
      TakeSeparator();
      break;
    }
    TakeInItem();
    after_line_feed = c == '\n';
    if (c != '\n' && c != '\r' && c != 0) value.push_back(static_cast<char>(c));
  }
  StripText(value);
  return value;
}

ByteChunks ByteFeed(std::span<const uint8_t> bytes) {
  return [bytes, given = false]() mutable {
    return std::exchange(given, true) ? std::span<const uint8_t>() : bytes;
  };
}

ByteChunks ChannelFeed(FileChannels& channels, int channel) {
  return [&channels, channel] { return channels.ReadAhead(channel); };
}
