// Loads arbitrary bytes as a screen image file into a machine: the data the length word asks for
// reach video memory from offset 0 and nothing else changes; a short or unflagged file fails with
// 54, after the data that did arrive are on the screen. The same bytes parsed without a machine
// give the same data, or the same failure.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "formats/picture_file_bytes.h"
#include "formats/picture_files.h"
#include "platform/error.h"
#include "platform/still_host.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput("PIC.DAT", {data, size});
  static StillHost host;
  static Machine m(host);
  static const auto untouched = [] {
    decltype(m.vga.memory) memory;
    memory.fill(0xEE);
    return memory;
  }();
  m.vga.memory = untouched;
  const bool has_header = size >= kScreenImageHeaderBytes && data[0] == kScreenImageFlag;
  const size_t length = has_header ? data[5] | (data[6] << 8) : 0;
  const size_t arrived = has_header ? std::min(length, size - kScreenImageHeaderBytes) : 0;
  bool loaded = true;
  try {
    LoadScreenImage(m, "PIC.DAT");
  } catch (const Failure& failure) {
    if (failure.code() != kBadFileMode) std::abort();
    loaded = false;
  }
  if (loaded != (has_header && arrived == length)) std::abort();
  const uint8_t* pixels = has_header ? data + kScreenImageHeaderBytes : data;
  if (std::memcmp(m.vga.memory.data(), pixels, arrived) != 0 ||
      std::memcmp(m.vga.memory.data() + arrived, untouched.data() + arrived,
                  untouched.size() - arrived) != 0) {
    std::abort();
  }
  std::span<const uint8_t> parsed;
  try {
    parsed = ScreenImageData({data, size});
  } catch (const Failure& failure) {
    if (failure.code() != kBadFileMode || loaded) std::abort();
    return 0;
  }
  if (!loaded || parsed.data() != pixels || parsed.size() != length) std::abort();
  return 0;
}
