#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>

#include "platform/file_channels.h"

// Where a ValueReader's bytes come from: each call gives the next bytes of the file, and an empty
// span at its physical end. The bytes stay valid until the next call.
using ByteChunks = std::function<std::span<const uint8_t>()>;

// Reads the values of a text file one after the other, as the runtime's sequential input does.
// Bytes come a chunk at a time from `next_chunk`, so a file of any size is read lazily; the byte
// 0x1A ends the file as well, and no chunk after it is ever asked for.
class ValueReader {
 public:
  explicit ValueReader(ByteChunks next_chunk) : next_chunk_(std::move(next_chunk)) {}

  // A signed 16-bit number. Blanks before it are skipped; it ends at a blank, a comma, a carriage
  // return or the end of the file, and after it blanks are skipped and then one comma, or one
  // carriage return with the line feed that follows it, is consumed. A line feed elsewhere is
  // dropped and ends nothing. The leading part of the item is read as a decimal number with
  // optional sign, fraction and exponent (E or D); the rest of the item is skipped, and an item
  // without a number reads as 0. A fraction goes to the nearest integer, ties to the even one, as
  // the classic runtimes round. Fails with 6 outside -32768..32767 after rounding or for an item
  // of more than kLongestNumberItem bytes, and with 62 when the file ends before the value's
  // first character.
  int16_t ReadNumber();
  // ReadNumber for each of `values` in turn. A loop here, not at the caller: in the page's build,
  // a call that may throw past the caller's reader goes through the browser's script each time.
  void ReadNumbers(std::span<int16_t> values);

  // A text value by the rules of the settings file: a quoted value is taken exactly up to the
  // closing quote; any other runs to a comma or a carriage return, with line feeds and 0x00
  // dropped, leading spaces, tabs and line feeds and trailing spaces removed. Fails with 62 when
  // only spaces or nothing are left, and with 64 for an item of more than kLongestTextItem bytes.
  std::string ReadText();

  // No number anyone writes is this long, and no text longer than a host path names a folder;
  // an item that goes on past them is given up rather than read to its end, which in a file that
  // never ends never comes. Every byte of the item counts, those dropped from its value included.
  static constexpr size_t kLongestNumberItem = 255;
  static constexpr size_t kLongestTextItem = 4096;

 private:
  // The next byte without taking it, or -1 at the end of the file.
  int Peek();
  void Take();
  // Takes bytes as long as `taken` holds for them.
  template <typename Predicate>
  void TakeWhile(Predicate taken);
  // Starts counting the bytes of an item, which may take `longest` of them before it fails with
  // `code`; TakeInItem takes one of them.
  void StartItem(size_t longest, int16_t code);
  void TakeInItem();
  // The next byte of the number item being read, line feeds dropped; -1 where the item ends.
  int PeekInItem();
  // Takes blanks and the line feeds that number reading drops.
  void SkipBlanksInNumbers();
  // Takes one comma, or one carriage return and the line feed right after it, if next.
  void TakeSeparator();

  ByteChunks next_chunk_;
  std::span<const uint8_t> chunk_;
  size_t position_ = 0;
  bool at_end_ = false;
  size_t item_bytes_left_ = 0;
  int16_t item_too_long_code_ = 0;
};

// A byte source over bytes in memory, for ValueReader.
ByteChunks ByteFeed(std::span<const uint8_t> bytes);

// A byte source over the file open for input on `channel`, read ahead a chunk at a time.
ByteChunks ChannelFeed(FileChannels& channels, int channel);
