#include "formats/value_reader.h"

#include <algorithm>

#include "platform/error.h"

namespace {

constexpr int kEndOfFileByte = 0x1A;

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

// The digits of a decimal number as read, enough of them to round it exactly: its value is
// 0.<significant> x 10^point, plus a tail whose only trace is whether it held a non-zero digit.
class DecimalNumber {
 public:
  void AddDigit(int digit, bool before_point) {
    if (significant_.empty() && digit == 0) {
      if (!before_point) --point_;
      return;
    }
    if (before_point) ++point_;
    if (significant_.size() < kKeptDigits) {
      significant_.push_back(static_cast<char>('0' + digit));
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
    if (significant_.empty()) return 0;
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

  int64_t Size() const { return static_cast<int64_t>(significant_.size()); }
  int DigitAt(int64_t i) const { return i < Size() ? significant_[i] - '0' : 0; }

  std::string significant_;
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
  if (lookahead_ == kNothing) {
    int c = next_byte_();
    lookahead_ = c == kEndOfFileByte ? -1 : c;
  }
  return lookahead_;
}

void ValueReader::Take() {
  // The end of the file stays where it is: nothing after it is ever read.
  if (lookahead_ >= 0) lookahead_ = kNothing;
}

int ValueReader::PeekInItem() {
  while (Peek() == '\n') Take();
  int c = Peek();
  return c == ' ' || c == ',' || c == '\r' ? -1 : c;
}

void ValueReader::SkipBlanksInNumbers() {
  while (Peek() == ' ' || Peek() == '\n') Take();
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

  DecimalNumber number;
  int c = PeekInItem();
  if (c == '+' || c == '-') {
    if (c == '-') number.SetNegative();
    Take();
    c = PeekInItem();
  }
  for (; IsDigit(c); Take(), c = PeekInItem()) number.AddDigit(c - '0', true);
  if (c == '.') {
    Take();
    for (c = PeekInItem(); IsDigit(c); Take(), c = PeekInItem()) number.AddDigit(c - '0', false);
  }
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    Take();
    c = PeekInItem();
    if (c == '+' || c == '-') {
      if (c == '-') number.SetExponentNegative();
      Take();
      c = PeekInItem();
    }
    for (; IsDigit(c); Take(), c = PeekInItem()) number.AddExponentDigit(c - '0');
  }
  // Whatever follows the number's leading part belongs to the item and is skipped.
  while (PeekInItem() >= 0) Take();
  SkipBlanksInNumbers();
  TakeSeparator();
  return number.Rounded();
}

std::string ValueReader::ReadText() {
  while (Peek() == ' ') Take();
  if (Peek() < 0) throw Failure(kInputPastEndOfFile);

  std::string value;
  if (Peek() == '"') {
    Take();
    for (int c = Peek(); c >= 0 && c != '"'; c = Peek()) {
      Take();
      if (c != 0) value.push_back(static_cast<char>(c));
    }
    Take();  // the closing quote
    while (Peek() == ' ') Take();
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
    Take();
    after_line_feed = c == '\n';
    if (c != '\n' && c != '\r' && c != 0) value.push_back(static_cast<char>(c));
  }
  StripText(value);
  return value;
}

std::function<int()> ByteFeed(std::span<const uint8_t> bytes) {
  return [bytes, position = size_t{0}]() mutable {
    return position < bytes.size() ? static_cast<int>(bytes[position++]) : -1;
  };
}
