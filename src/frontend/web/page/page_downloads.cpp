// The downloads of the page's sprite list, for its script: each sprite in every format, and all
// of them in one ZIP.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontend/web/sprite_downloads.h"
#include "frontend/web/stored_zip.h"
#include "sprconv/messages.h"

namespace {

void Append32(std::vector<uint8_t>& bytes, size_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t Read32(std::span<const uint8_t> bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t{bytes[at + 3]} << 24);
}

// The buffer handed to the script, kept until the next call.
std::vector<uint8_t> handed;

const uint8_t* Hand(std::vector<uint8_t> bytes, int* size) {
  handed = std::move(bytes);
  *size = static_cast<int>(handed.size());
  return handed.data();
}

}  // namespace

extern "C" {

// The files of the sprite file `name` with `bytes`, in `palette` (768 bytes of 6-bit values),
// with `transparent` (-1: none) as its transparent index, as one buffer: for each file its
// name's length (4 bytes, least significant first), its name, its size and its bytes. `*size` is
// 0 for a sprite file sprconv does not read, which is told on the console.
EMSCRIPTEN_KEEPALIVE const uint8_t* SprcutSpriteDownloads(const char* name, const uint8_t* bytes,
                                                          int bytes_size, const uint8_t* palette,
                                                          int transparent, int* size) {
  ColourTable colours{};
  for (int i = 0; i < 256; ++i)
    colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
  std::vector<uint8_t> packed;
  try {
    for (const DownloadFile& file :
         SpriteDownloads(name, std::span(bytes, static_cast<size_t>(bytes_size)), colours,
                         transparent < 0 ? std::nullopt : std::optional<int>(transparent))) {
      Append32(packed, file.name.size());
      packed.insert(packed.end(), file.name.begin(), file.name.end());
      Append32(packed, file.bytes.size());
      packed.insert(packed.end(), file.bytes.begin(), file.bytes.end());
    }
  } catch (const UserError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    packed.clear();
  }
  return Hand(std::move(packed), size);
}

// The files of buffers as SprcutSpriteDownloads gives them, one after the other, in a ZIP.
EMSCRIPTEN_KEEPALIVE const uint8_t* SprcutZip(const uint8_t* files, int files_size, int* size) {
  const std::span<const uint8_t> packed(files, static_cast<size_t>(files_size));
  StoredZip zip;
  for (size_t at = 0; at < packed.size();) {
    const size_t name_size = Read32(packed, at);
    const std::string name(packed.begin() + at + 4, packed.begin() + at + 4 + name_size);
    at += 4 + name_size;
    const size_t file_size = Read32(packed, at);
    zip.Add(name, packed.subspan(at + 4, file_size));
    at += 4 + file_size;
  }
  return Hand(zip.Finish(), size);
}

}  // extern "C"
