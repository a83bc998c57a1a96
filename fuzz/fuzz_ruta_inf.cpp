// Reads arbitrary bytes as a "ruta.inf" and compares the three values, or the failure with 62 (too
// few values) or 64 (an item longer than any folder name), with a reading of the same bytes by
// the settings file's rules as written here, one after the other over an index.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "cutter/folder_settings.h"
#include "formats/value_reader.h"
#include "platform/error.h"

namespace {

struct Value {
  int16_t failure = 0;
  std::string text;
};

class SettingsText {
 public:
  // The file ends at its physical end or at its first 0x1A.
  explicit SettingsText(std::span<const uint8_t> bytes) : bytes_(bytes) {
    while (end_ < bytes_.size() && bytes_[end_] != 0x1A) ++end_;
  }

  // The next value; it fails where only spaces or nothing are left, or where its item, every
  // byte of it counted, is longer than a value may be.
  Value NextValue() {
    SkipSpaces();
    if (at_ == end_) return {kInputPastEndOfFile, ""};
    Value value = bytes_[at_] == '"' ? QuotedValue() : PlainValue();
    if (item_bytes_ > ValueReader::kLongestTextItem) return {kBadFileName, ""};
    return value;
  }

 private:
  bool At(uint8_t byte) const { return at_ < end_ && bytes_[at_] == byte; }
  void SkipSpaces() {
    while (At(' ')) ++at_;
  }
  // A comma, or a carriage return with the line feed right after it.
  void TakeSeparator() {
    if (At(',')) {
      ++at_;
    } else if (At('\r')) {
      ++at_;
      if (At('\n')) ++at_;
    }
  }

  // Everything up to the next quotation mark, without its 0x00 bytes.
  Value QuotedValue() {
    Value value;
    const size_t first = ++at_;
    for (; at_ < end_ && !At('"'); ++at_) {
      if (bytes_[at_] != 0) value.text += static_cast<char>(bytes_[at_]);
    }
    item_bytes_ = at_ - first;
    if (At('"')) ++at_;
    SkipSpaces();
    TakeSeparator();
    return value;
  }

  // Up to a comma or a carriage return that does not follow a dropped line feed; line feeds,
  // those carriage returns and 0x00 are dropped. Leading spaces, tabs and line feeds and
  // trailing spaces go.
  Value PlainValue() {
    std::string text;
    const size_t first = at_;
    bool after_line_feed = false;
    for (; at_ < end_; ++at_) {
      const uint8_t byte = bytes_[at_];
      if (byte == ',' || (byte == '\r' && !after_line_feed)) break;
      after_line_feed = byte == '\n';
      if (byte != '\n' && byte != '\r' && byte != 0) text += static_cast<char>(byte);
    }
    item_bytes_ = at_ - first;
    TakeSeparator();
    size_t begin = 0;
    while (begin < text.size() && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    size_t end = text.size();
    while (end > begin && text[end - 1] == ' ') --end;
    return {0, text.substr(begin, end - begin)};
  }

  std::span<const uint8_t> bytes_;
  size_t end_ = 0;
  size_t at_ = 0;
  size_t item_bytes_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SettingsText text({data, size});
  std::vector<std::string> expected;
  int16_t expected_failure = 0;
  while (expected.size() < 3 && expected_failure == 0) {
    Value value = text.NextValue();
    expected_failure = value.failure;
    if (expected_failure == 0) expected.push_back(value.text);
  }
  try {
    if (ReadInfValues({data, size}, 3) != expected || expected_failure != 0) std::abort();
  } catch (const Failure& failure) {
    if (failure.code() != expected_failure) std::abort();
  }
  return 0;
}
