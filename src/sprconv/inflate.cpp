/*
 * Unpacks a zlib stream in memory, bit by bit, and hands out the bytes only if their checksum
 * matches. After the header test, one `Inflater` decodes block after block until one is marked
 * last, then reads the trailer from where the blocks ended. Blocks with fixed and with transmitted
 * codes differ just in how their two Huffman tables are built; both then run the same symbol loop.
 * All reads share one bit position, so they must happen in stream order, and running out of input
 * sets a flag that callers test after a group of reads.
 */
#include "sprconv/inflate.h"

#include <array>

namespace {

// The bits of a deflate stream, least significant first.
class BitReader {
 public:
  explicit BitReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  // false once the stream has ended; the bits past its end read as 0.
  bool ok() const { return ok_; }

  // The first bit read becomes the lowest: stream bits 1, 1, 0 give 3. A count of 0 gives 0 and
  // moves nothing, which the codes without extra bits rely on.
  uint32_t Bits(int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<uint32_t>(Bit()) << i;
    return value;
  }
  int Bit() {
    if (at_ >= bytes_.size()) {
      // The flag is never set back, so one test after several reads covers them all.
      ok_ = false;
      return 0;
    }
    const int bit = (bytes_[at_] >> bit_) & 1;
    if (++bit_ == 8) {
      bit_ = 0;
      ++at_;
    }
    return bit;
  }
  // Drops the rest of a byte that is partly read; at a byte boundary it does nothing, so no whole
  // byte is lost.
  void SkipToByte() {
    if (bit_ != 0) {
      bit_ = 0;
      ++at_;
    }
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  int bit_ = 0;
  bool ok_ = true;
};

constexpr int kLongestCode = 15;

// A canonical Huffman code, by the count of codes of each length and the symbols in code order.
struct Huffman {
  std::array<uint16_t, kLongestCode + 1> counts{};
  std::vector<uint16_t> symbols;

  // false where the lengths over-subscribe the code.
  bool Build(std::span<const uint8_t> lengths) {
    counts.fill(0);
    for (const uint8_t length : lengths) ++counts[length];
    // Length 0 means the symbol has no code, so it must not take up room in the code space.
    counts[0] = 0;
    // `left` is the number of codes still free at each length. It doubles with each added bit:
    // three codes of length 1 give 2 - 3 = -1 and are refused. Codes left over at the end are
    // accepted, and `Decode` answers -1 for them.
    int left = 1;
    for (int length = 1; length <= kLongestCode; ++length) {
      left = left * 2 - counts[length];
      if (left < 0) return false;
    }
    // `offsets[n]` is where the symbols of length n start in `symbols`. Filling in rising symbol
    // order keeps the order canonical codes need: lengths 2, 1, 2 for symbols 0, 1, 2 give the
    // list 1, 0, 2.
    std::array<uint16_t, kLongestCode + 2> offsets{};
    for (int length = 1; length <= kLongestCode; ++length)
      offsets[length + 1] = offsets[length] + counts[length];
    symbols.assign(lengths.size(), 0);
    for (size_t symbol = 0; symbol < lengths.size(); ++symbol) {
      if (lengths[symbol] != 0) symbols[offsets[lengths[symbol]]++] = static_cast<uint16_t>(symbol);
    }
    return true;
  }

  // The next symbol; -1 for a code the table does not hold.
  int Decode(BitReader& in) const {
    // Huffman codes arrive highest bit first, unlike the numbers `Bits` reads. `first` is the
    // lowest code of the current length and `index` the place of its symbol. With lengths 2, 1, 2
    // the bits 1, 1 fail at length 1, then give code 3, first 2, index 1, hence `symbols[2]`,
    // symbol 2.
    int code = 0;
    int first = 0;
    int index = 0;
    for (int length = 1; length <= kLongestCode; ++length) {
      code |= in.Bit();
      const int count = counts[length];
      if (code - first < count) return symbols[index + code - first];
      index += count;
      first = (first + count) << 1;
      code <<= 1;
    }
    return -1;
  }
};

// Symbols 257 to 285 index these two tables: 266 is entry 9, base 13 with one extra bit, so a
// length of 13 or 14.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distances work the same way: code 4 has base 5 and one extra bit, so 5 or 6.
constexpr std::array<uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceBits = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                   4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                   9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Holds the reader and the output for one stream. The output doubles as the window that copies
// reach back into, so it must stay whole until the last block is done.
class Inflater {
 public:
  Inflater(std::span<const uint8_t> deflate, size_t largest) : in_(deflate), largest_(largest) {}

  bool Run() {
    bool last = false;
    while (!last) {
      last = in_.Bit() == 1;
      const uint32_t type = in_.Bits(2);
      if (!in_.ok()) return false;
      const bool done = type == 0 ? Stored() : type == 1 ? Fixed() : type == 2 ? Dynamic() : false;
      if (!done) return false;
    }
    return true;
  }
  std::vector<uint8_t>& output() { return out_; }

  // The big-endian check after the last block, from the next whole byte.
  std::optional<uint32_t> Check() {
    in_.SkipToByte();
    uint32_t check = 0;
    for (int i = 0; i < 4; ++i) check = (check << 8) | in_.Bits(8);
    if (!in_.ok()) return std::nullopt;
    return check;
  }

 private:
  bool Stored() {
    in_.SkipToByte();
    const uint32_t length = in_.Bits(16);
    const uint32_t complement = in_.Bits(16);
    // The length comes twice, the second time inverted: 5 goes with 0xFFFA. The size limit is
    // tested before a byte is copied.
    if (!in_.ok() || (length ^ 0xFFFF) != complement || out_.size() + length > largest_)
      return false;
    for (uint32_t i = 0; i < length; ++i) out_.push_back(static_cast<uint8_t>(in_.Bits(8)));
    return in_.ok();
  }

  bool Fixed() {
    std::array<uint8_t, 288> lengths;
    for (size_t i = 0; i < lengths.size(); ++i)
      lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    std::array<uint8_t, 30> distance_lengths;
    distance_lengths.fill(5);
    Huffman literals;
    Huffman distances;
    // The results need no test, since these lengths cannot over-subscribe: 24 codes of 7 bits, 152
    // of 8 and 112 of 9 leave exactly 0 free. The 30 distance codes leave two of 32 unused, which
    // decode to -1.
    literals.Build(lengths);
    distances.Build(distance_lengths);
    return Codes(literals, distances);
  }

  bool Dynamic() {
    const uint32_t literal_count = in_.Bits(5) + 257;
    const uint32_t distance_count = in_.Bits(5) + 1;
    const uint32_t length_count = in_.Bits(4) + 4;
    constexpr std::array<uint8_t, 19> kOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                11, 4,  12, 3, 13, 2, 14, 1, 15};
    // Lengths that are not sent must count as 0, so the array starts cleared.
    std::array<uint8_t, 19> code_lengths{};
    for (uint32_t i = 0; i < length_count; ++i)
      code_lengths[kOrder[i]] = static_cast<uint8_t>(in_.Bits(3));
    Huffman lengths_code;
    if (!in_.ok() || literal_count > 286 || distance_count > 30 ||
        !lengths_code.Build(code_lengths))
      return false;
    std::vector<uint8_t> lengths;
    // Literal and distance lengths form one sequence, and a repeat may run from the first part
    // into the second; they are split just after the loop.
    while (lengths.size() < literal_count + distance_count) {
      const int symbol = lengths_code.Decode(in_);
      if (symbol < 0 || !in_.ok()) return false;
      if (symbol < 16) {
        lengths.push_back(static_cast<uint8_t>(symbol));
        continue;
      }
      if (symbol == 16 && lengths.empty()) return false;
      const uint8_t repeated = symbol == 16 ? lengths.back() : 0;
      const uint32_t times = symbol == 16   ? 3 + in_.Bits(2)
                             : symbol == 17 ? 3 + in_.Bits(3)
                                            : 11 + in_.Bits(7);
      if (lengths.size() + times > literal_count + distance_count) return false;
      lengths.insert(lengths.end(), times, repeated);
    }
    Huffman literals;
    Huffman distances;
    const std::span<const uint8_t> all(lengths);
    // Symbol 256 ends a block, so a table without it is refused. The index exists, as there are at
    // least 257 literal lengths.
    if (lengths[256] == 0 || !literals.Build(all.first(literal_count)) ||
        !distances.Build(all.subspan(literal_count)))
      return false;
    return Codes(literals, distances);
  }

  bool Codes(const Huffman& literals, const Huffman& distances) {
    for (;;) {
      const int symbol = literals.Decode(in_);
      if (symbol < 0 || !in_.ok()) return false;
      if (symbol == 256) return true;
      if (symbol < 256) {
        if (out_.size() >= largest_) return false;
        out_.push_back(static_cast<uint8_t>(symbol));
        continue;
      }
      const size_t length_code = symbol - 257;
      if (length_code >= kLengthBase.size()) return false;
      const size_t length = kLengthBase[length_code] + in_.Bits(kLengthBits[length_code]);
      const int distance_code = distances.Decode(in_);
      if (distance_code < 0 || distance_code >= 30) return false;
      const size_t distance = kDistanceBase[distance_code] + in_.Bits(kDistanceBits[distance_code]);
      // A copy may not start before the first output byte, nor take the output past the limit.
      if (!in_.ok() || distance > out_.size() || out_.size() + length > largest_) return false;
      const size_t from = out_.size() - distance;
      // Going byte by byte matters where the length exceeds the distance: distance 1 and length 5
      // repeat the last byte five times.
      for (size_t i = 0; i < length; ++i) out_.push_back(out_[from + i]);
    }
  }

  BitReader in_;
  size_t largest_;
  std::vector<uint8_t> out_;
};

}  // namespace

uint32_t Adler32(std::span<const uint8_t> bytes) {
  constexpr uint32_t kModulus = 65521;
  uint32_t a = 1;
  uint32_t b = 0;
  for (const uint8_t byte : bytes) {
    // Reducing at each byte keeps both sums below 65521, so each fits its 16-bit half. The single
    // byte 97 gives a = b = 98, so 0x00620062.
    a = (a + byte) % kModulus;
    b = (b + a) % kModulus;
  }
  return (b << 16) | a;
}

std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> stream, size_t largest) {
  // The header: deflate with a window of at most 32 kB, no preset dictionary, a valid check.
  if (stream.size() < 6 || (stream[0] & 0x0F) != 8 || (stream[0] >> 4) > 7 ||
      (stream[1] & 0x20) != 0 || ((stream[0] << 8) | stream[1]) % 31 != 0)
    return std::nullopt;
  Inflater inflater(stream.subspan(2), largest);
  // `Check` reads on from where `Run` stopped, so the order is fixed. A trailer cut short gives
  // nullopt, which equals no checksum and fails here too.
  if (!inflater.Run() || inflater.Check() != Adler32(inflater.output())) return std::nullopt;
  return std::move(inflater.output());
}
