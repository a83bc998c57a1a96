#include "sprconv/gif_reading.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "sprconv/decode.h"
#include "sprconv/picture_decoders.h"

namespace {

constexpr int kLongestCode = 12;

class GifBytes {
 public:
  GifBytes(std::span<const uint8_t> bytes, const std::string& name) : bytes_(bytes), name_(name) {}

  uint8_t Byte() {
    if (at_ >= bytes_.size()) ThrowUnreadable(name_, "the file ends early");
    return bytes_[at_++];
  }
  int Word() {
    const int low = Byte();
    return low | (Byte() << 8);
  }
  std::span<const uint8_t> Take(size_t count) {
    if (count > bytes_.size() - at_) ThrowUnreadable(name_, "the file ends early");
    const auto taken = bytes_.subspan(at_, count);
    at_ += count;
    return taken;
  }
  // The data of a run of sub-blocks, up to the empty one that ends it.
  std::vector<uint8_t> SubBlocks() {
    std::vector<uint8_t> data;
    while (const uint8_t size = Byte()) {
      const auto block = Take(size);
      data.insert(data.end(), block.begin(), block.end());
    }
    return data;
  }

 private:
  std::span<const uint8_t> bytes_;
  const std::string& name_;
  size_t at_ = 0;
};

void ReadColourTable(GifBytes& in, int flags, IndexedImage& image) {
  const int count = 2 << (flags & 7);
  const auto colours = in.Take(static_cast<size_t>(count) * 3);
  for (int i = 0; i < count; ++i)
    image.palette[i] = {colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]};
}

// The marks of a table entry not yet made and of the string of a code that has none.
constexpr int kLargestCode = (1 << kLongestCode) - 1;
constexpr int kNoCode = kLargestCode + 3;

class LzwTable {
 public:
  explicit LzwTable(int clear) : clear_(clear) { Clear(); }

  void Clear() { prefix_.fill(kNoCode); }
  bool Holds(int code) const { return prefix_[code] != kNoCode; }
  void Add(int code, int prefix, int first) {
    prefix_[code] = static_cast<uint16_t>(prefix);
    suffix_[code] = static_cast<uint8_t>(first);
  }

  // The first index of the string of `code`; kNoCode where its chain leaves the table.
  int First(int code) const {
    for (int steps = 0; code > clear_ && steps <= kLargestCode; ++steps) {
      if (code > kLargestCode) return kNoCode;
      code = prefix_[code];
    }
    return code;
  }

  // Appends the string of `code`, whose last index is given where the table has no entry for
  // it yet; false for a chain that leaves the table or loops.
  bool AppendString(int code, std::optional<int> last_index, std::vector<uint8_t>& out) const {
    std::vector<uint8_t> reversed;
    if (last_index) reversed.push_back(static_cast<uint8_t>(*last_index));
    while (reversed.size() < kLargestCode && code > clear_ && code <= kLargestCode) {
      reversed.push_back(suffix_[code]);
      code = prefix_[code];
    }
    if (reversed.size() >= kLargestCode || code > kLargestCode) return false;
    reversed.push_back(static_cast<uint8_t>(code));
    out.insert(out.end(), reversed.rbegin(), reversed.rend());
    return true;
  }

 private:
  int clear_;
  std::array<uint16_t, kLargestCode + 1> prefix_{};
  std::array<uint8_t, kLargestCode + 1> suffix_{};
};

// The indices the LZW data give, `count` of them; fewer where the data end first or go wrong.
// Codes grow a bit wide as each code read passes the width's largest, and a code the table does
// not hold yet takes the previous string and the first index of its own chain, as giflib has it.
std::vector<uint8_t> Decompress(std::span<const uint8_t> data, int minimum_size, size_t count) {
  const int clear = 1 << minimum_size;
  const int end = clear + 1;
  LzwTable table(clear);
  std::vector<uint8_t> out;
  out.reserve(count);
  int size = minimum_size + 1;
  int running = end + 1;  // the next entry's code, plus 2
  int last = kNoCode;
  size_t bit = 0;
  while (out.size() < count && bit + size <= data.size() * 8) {
    int code = 0;
    for (int i = 0; i < size; ++i, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
    if (running <= kLargestCode + 1 && ++running > (1 << size) && size < kLongestCode) ++size;
    if (code == clear) {
      table.Clear();
      size = minimum_size + 1;
      running = end + 1;
      last = kNoCode;
      continue;
    }
    if (code == end) break;
    const int entry = running - 2;
    const int first = table.First(code == entry ? last : code);
    if (code < clear) {
      out.push_back(static_cast<uint8_t>(code));
    } else if (table.Holds(code) ? !table.AppendString(code, std::nullopt, out)
                                 : !table.AppendString(last, first, out)) {
      break;
    }
    if (last != kNoCode && entry <= kLargestCode && !table.Holds(entry))
      table.Add(entry, last, first);
    last = code;
  }
  out.resize(std::min(out.size(), count));
  return out;
}

}  // namespace

std::vector<int> GifRowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  for (const auto& [row, step] :
       {std::pair(0, 8), std::pair(4, 8), std::pair(2, 4), std::pair(1, 2)}) {
    for (int y = row; y < height; y += step) rows.push_back(y);
  }
  return rows;
}

IndexedImage ReadGif(std::span<const uint8_t> bytes, const std::string& name) {
  GifBytes in(bytes, name);
  const auto signature = in.Take(6);
  if (std::memcmp(signature.data(), "GIF87a", 6) != 0 &&
      std::memcmp(signature.data(), "GIF89a", 6) != 0)
    ThrowUnreadable(name, "not a GIF signature");
  IndexedImage image;
  in.Word();
  in.Word();
  const uint8_t flags = in.Byte();
  in.Take(2);
  if ((flags & 0x80) != 0) ReadColourTable(in, flags, image);
  for (;;) {
    const uint8_t record = in.Byte();
    if (record == ';') ThrowUnreadable(name, "it holds no picture");
    if (record == '!') {
      in.Byte();
      in.SubBlocks();
      continue;
    }
    if (record != ',') ThrowUnreadable(name, "a record of unknown type");
    break;
  }
  in.Word();
  in.Word();
  image.width = in.Word();
  image.height = in.Word();
  const uint8_t frame_flags = in.Byte();
  if ((frame_flags & 0x80) != 0) {
    image.palette = {};
    ReadColourTable(in, frame_flags, image);
  }
  CheckPictureSize(image.width, image.height, name);
  const uint8_t minimum_size = in.Byte();
  if (minimum_size < 1 || minimum_size > 8) ThrowUnreadable(name, "a wrong LZW code size");
  const size_t count = static_cast<size_t>(image.width) * image.height;
  const std::vector<uint8_t> indices = Decompress(in.SubBlocks(), minimum_size, count);
  if (indices.size() < count) ThrowUnreadable(name, "the frame's data end before its pixels");
  image.pixels.resize(count);
  size_t from = 0;
  for (const int y : GifRowOrder(image.height, (frame_flags & 0x40) != 0)) {
    std::copy_n(indices.begin() + static_cast<ptrdiff_t>(from), image.width,
                image.pixels.begin() + static_cast<ptrdiff_t>(y) * image.width);
    from += image.width;
  }
  return image;
}
