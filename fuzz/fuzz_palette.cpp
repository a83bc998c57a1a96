// Loads arbitrary bytes as a palette file into a machine: it never fails, leaves its channel
// closed, and every register holds the low 6 bits of its three bytes, zero where the file is too
// short.
#include <cstdint>
#include <cstdlib>

#include "formats/picture_files.h"
#include "platform/still_host.h"
#include "scratch_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput("PIC.PAL", {data, size});
  static StillHost host;
  static Machine m(host);
  FileChannels channels;
  LoadPaletteFile(m, channels, 2, "PIC.PAL");
  if (channels.IsOpen(2)) std::abort();
  for (size_t i = 0; i < kPaletteBytes; ++i) {
    const uint8_t expected = i < size ? data[i] & 0x3F : 0;
    if (m.vga.Register(static_cast<int>(i / 3))[i % 3] != expected) std::abort();
  }
  return 0;
}
