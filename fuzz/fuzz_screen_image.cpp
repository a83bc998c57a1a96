// Loads arbitrary bytes as a screen image file into a machine: the data the length word asks for
// reach video memory from offset 0 and nothing else changes; a short or unflagged file fails with
// 54, after the data that did arrive are on the screen.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "formats/picture_files.h"
#include "fuzz_input_file.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = WriteInput("PIC.DAT", data, size);
  StillHost host;
  Machine m(host);
  m.vga.memory.fill(0xEE);
  bool has_header = size >= kScreenImageHeaderBytes && data[0] == kScreenImageFlag;
  size_t length = has_header ? data[5] | (data[6] << 8) : 0;
  size_t arrived = has_header ? std::min(length, size - kScreenImageHeaderBytes) : 0;
  bool loaded = true;
  try {
    LoadScreenImage(m, path);
  } catch (const Failure& failure) {
    if (failure.code() != kBadFileMode) std::abort();
    loaded = false;
  }
  if (loaded != (has_header && arrived == length)) std::abort();
  for (size_t i = 0; i < m.vga.memory.size(); ++i) {
    uint8_t expected = i < arrived ? data[kScreenImageHeaderBytes + i] : 0xEE;
    if (m.vga.memory[i] != expected) std::abort();
  }
  return 0;
}
