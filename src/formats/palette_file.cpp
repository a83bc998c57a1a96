#include <array>

#include "formats/picture_file_bytes.h"
#include "formats/picture_files.h"
#include "platform/error.h"
#include "services/screen.h"

void LoadPaletteFile(Machine& m, FileChannels& channels, int channel, std::string_view path) {
  channels.OpenRecord(channel, path);
  std::array<uint8_t, kPaletteBytes> record{};
  try {
    channels.Read(channel, record);
  } catch (const Failure&) {
    // A failed load leaves no file open; the read's code is the one reported.
    if (channels.IsOpen(channel)) channels.Close(channel);
    throw;
  }
  channels.Close(channel);
  const ColourTable colours = PaletteFileColours(record);
  for (int i = 0; i < 256; ++i) SetPaletteEntry(m, i, colours[i][0], colours[i][1], colours[i][2]);
}
