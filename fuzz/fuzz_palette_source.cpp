// Reads arbitrary bytes as the palette an option names, as a .PAL file, an SCI picture or a
// picture by its extension: it is refused with a message, or gives 6-bit registers.
#include <cstdint>
#include <cstdlib>

#include "scratch_folder.h"
#include "sprconv/files.h"
#include "sprconv/messages.h"
#include "sprconv/palette_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const char* const kNames[] = {"IN.PAL", "IN.SCI", "in.png", "in.gif", "in.pcx"};
  const char* name = kNames[data[0] % 5];
  WriteInput(name, {data + 1, size - 1});
  try {
    Inputs inputs;
    const ColourTable palette = PaletteSourceOf("--palette", name, inputs);
    for (const auto& colour : palette) {
      for (const uint8_t value : colour) {
        if (value > 63) std::abort();
      }
    }
  } catch (const UserError&) {
  }
  return 0;
}
