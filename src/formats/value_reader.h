#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

// Reads the values of a text file one after the other, as the runtime's sequential input does.
// Bytes come one at a time from `next_byte` (-1 at the physical end), so a file of any size is
// read lazily; the byte 0x1A ends the file as well, and nothing after it is ever asked for.
class ValueReader {
 public:
  explicit ValueReader(std::function<int()> next_byte) : next_byte_(std::move(next_byte)) {}

  // A signed 16-bit number. Blanks before it are skipped; it ends at a blank, a comma, a carriage
  // return or the end of the file, and after it blanks are skipped and then one comma, or one
  // carriage return with the line feed that follows it, is consumed. A line feed elsewhere is
  // dropped and ends nothing. The leading part of the item is read as a decimal number with
  // optional sign, fraction and exponent (E or D); the rest of the item is skipped, and an item
  // without a number reads as 0. A fraction goes to the nearest integer, ties to the even one, as
  // the classic runtimes round. Fails with 6 outside -32768..32767 after rounding, and with 62
  // when the file ends before the value's first character.
  int16_t ReadNumber();

  // A text value by the rules of the settings file: a quoted value is taken exactly up to the
  // closing quote; any other runs to a comma or a carriage return, with line feeds and 0x00
  // dropped, leading spaces, tabs and line feeds and trailing spaces removed. Fails with 62 when
  // only spaces or nothing are left.
  std::string ReadText();

 private:
  // The next byte without taking it, or -1 at the end of the file.
  int Peek();
  void Take();
  // The next byte of the number item being read, line feeds dropped; -1 where the item ends.
  int PeekInItem();
  // Takes blanks and the line feeds that number reading drops.
  void SkipBlanksInNumbers();
  // Takes one comma, or one carriage return and the line feed right after it, if next.
  void TakeSeparator();

  static constexpr int kNothing = -2;
  std::function<int()> next_byte_;
  int lookahead_ = kNothing;
};

// A byte source over bytes in memory, for ValueReader.
std::function<int()> ByteFeed(std::span<const uint8_t> bytes);
