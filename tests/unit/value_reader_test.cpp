/*
 * Checks how ValueReader turns text into whole numbers from -32768 to 32767: what separates items,
 * how fractions and exponents round, and which failure code stops the reading. ReadNumbers feeds
 * one text to a fresh reader and gathers the values and the code, which the table test compares
 * case by case. The last test feeds the reader through a callback instead, to follow how it takes
 * bytes up to the end-of-file byte.
 */
#include "formats/value_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/error.h"

namespace {

struct NumbersRead {
  std::vector<int> values;
  // Stays 0 when no failure stopped the reading.
  int failure = 0;
};

// Reads up to `count` numbers and notes the code of the failure that stopped the reading.
NumbersRead ReadNumbers(std::string_view text, int count) {
  ValueReader reader(
      ByteFeed(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())));
  NumbersRead read;
  // Values read before a failure stay in the result, so "1 -32769" with a count of 2 gives {1} and
  // code 6.
  try {
    for (int i = 0; i < count; ++i) read.values.push_back(reader.ReadNumber());
  } catch (const Failure& failure) {
    read.failure = failure.code();
  }
  return read;
}

struct NumberCase {
  const char* what;
  std::string text;
  int count;
  std::vector<int> values;
  int failure;
};

TEST(ValueReaderTest, ReadsNumbersByTheSequentialInputRules) {
  using namespace std::string_literals;
  // A case that expects a failure asks for one number more than it lists, so the last call is the
  // one that throws. Blanks beside a comma add no item, but two commas in a row hold an empty one
  // that reads as 0. The longest item is 200 zeros, 54 line feeds and the 7, which makes 255
  // bytes; 255 zeros and a 1 make 256 and fail with 6.
  const NumberCase cases[] = {
      {"as written", " 2 \r\n 16  1  4552 -14335 ", 5, {2, 16, 1, 4552, -14335}, 0},
      {"one per line", "2\r\n16\r\n1\r\n4552\r\n", 4, {2, 16, 1, 4552}, 0},
      {"commas alone", "2,16,1,4552", 4, {2, 16, 1, 4552}, 0},
      {"blanks around a comma", "1 , 2", 2, {1, 2}, 0},
      {"lone carriage return", "1\r2", 2, {1, 2}, 0},
      {"empty line", "1\r\n\r\n2", 3, {1, 0, 2}, 0},
      {"empty item", "1,,2", 3, {1, 0, 2}, 0},
      {"lone line feeds join lines", "12\n34\n", 2, {1234}, 62},
      {"line feed inside blanks", "1 \n 2", 2, {1, 2}, 0},
      {"ties go to even", "2.5 3.5 -2.5 0.5 -0.5 32766.5", 6, {2, 4, -2, 0, 0, 32766}, 0},
      {"nearest integer", "1.49 1.51 0.5000001 -7.6 .7", 5, {1, 2, 1, -8, 1}, 0},
      {"exponents", "1E2 35d-1 +2e+1 0.000001E6 1e", 5, {100, 4, 20, 1, 1}, 0},
      {"long digit runs",
       "0000000000000000000000012 " + std::string(30, '0') + "1E-30",
       2,
       {12, 0},
       0},
      {"digits beyond those kept", "2.5" + std::string(40, '0') + "1", 1, {3}, 0},
      {"leading part only", "12abc 7 x,5 1.2.3,4 --3", 7, {12, 7, 0, 5, 1, 4, 0}, 0},
      {"limits kept", "-32768 32767 -32768.5", 3, {-32768, 32767, -32768}, 0},
      {"above the range", "40000", 1, {}, 6},
      {"rounded above the range", "32767.5", 1, {}, 6},
      {"below the range", "1 -32769", 2, {1}, 6},
      {"huge exponent", "1E999999999999", 1, {}, 6},
      {"zero with huge exponent", "0E999999999999", 1, {0}, 0},
      {"value at the end", " 5", 1, {5}, 0},
      {"empty file", "", 1, {}, 62},
      {"only blanks left", "1   ", 2, {1}, 62},
      {"comma before the end", "1,2,", 3, {1, 2}, 62},
      {"end-of-file byte", "1 2\x1A 3", 3, {1, 2}, 62},
      {"end-of-file byte inside a value",
       "12\x1A"
       "3",
       1,
       {12},
       0},
      {"zero byte is not a digit",
       "1\0"
       "2 3"s,
       2,
       {1, 3},
       0},
      // An item may run to 255 bytes, what it drops counted; one that never ends is given up.
      {"longest item", std::string(200, '0') + std::string(54, '\n') + "7 8", 2, {7, 8}, 0},
      {"item too long", "1 " + std::string(255, '0') + "1", 2, {1}, 6},
      {"zero bytes without end", std::string(1 << 20, '\0'), 1, {}, 6},
      {"blanks are no item", std::string(1 << 20, ' ') + "5", 1, {5}, 0},
  };
  for (const NumberCase& c : cases) {
    NumbersRead read = ReadNumbers(c.text, c.count);
    EXPECT_EQ(read.values, c.values) << c.what;
    EXPECT_EQ(read.failure, c.failure) << c.what;
  }
}

TEST(ValueReaderTest, NeverAsksPastTheEndOfFileByte) {
  const std::string text = "7\x1A";
  size_t asked = 0;
  // A byte a chunk, so that the chunks asked for tell how far the reader went.
  ValueReader reader([&] {
    // Hands out one byte a call and counts it; the empty span tells the reader that the input has
    // ended.
    return asked < text.size()
               ? std::span(reinterpret_cast<const uint8_t*>(text.data()) + asked++, 1)
               : std::span<const uint8_t>();
  });
  EXPECT_EQ(reader.ReadNumber(), 7);
  EXPECT_THROW(reader.ReadNumber(), Failure);
  EXPECT_EQ(asked, text.size());
}

}  // namespace
