#include "sprconv/screen_files.h"

#include <algorithm>

#include "formats/picture_file_bytes.h"
#include "formats/picture_files.h"
#include "formats/picture_layouts.h"
#include "platform/dos_files.h"
#include "platform/error.h"
#include "platform/file_channels.h"
#include "platform/machine.h"
#include "platform/still_host.h"
#include "sprconv/files.h"
#include "sprconv/messages.h"

namespace {

// The channel the cutter reads a picture's palette on.
constexpr int kPaletteChannel = 2;

std::string ExtensionOf(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  const size_t separator = path.find_last_of("/\\");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return "";
  return path.substr(dot + 1);
}

bool HasExtension(const std::string& path, const char* extension) {
  return dos::SameName(ExtensionOf(path), extension);
}

// The cutter's loaders, run on a machine of our own, give exactly what the cutter would show.
void LoadPalette(Machine& machine, const std::string& path) {
  // The palette loader makes a missing file, as the cutter's does; here a missing one is an error.
  CheckInputFile(path);
  FileChannels channels;
  try {
    LoadPaletteFile(machine, channels, kPaletteChannel, path);
  } catch (const Failure& failure) {
    throw UserError(path + ": cannot read it as a palette file (" +
                    std::string(ErrorText(failure.code())) + ")");
  }
}

ScreenPicture ReadPair(const std::string& path) {
  const std::string palette_path = WithExtension(path, "PAL");
  const std::string image_path = WithExtension(path, "DAT");
  StillHost host;
  Machine machine(host);
  LoadPalette(machine, palette_path);
  try {
    LoadScreenImage(machine, image_path);
  } catch (const Failure& failure) {
    throw UserError(image_path + ": cannot read it as a screen image file (" +
                    std::string(ErrorText(failure.code())) + ")");
  }
  ScreenPicture picture;
  picture.palette = machine.vga.Registers();
  std::copy_n(machine.vga.memory.begin(), picture.pixels.size(), picture.pixels.begin());
  return picture;
}

ScreenPicture ReadSci(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadInputFile(path);
  if (bytes.size() < kSciPictureBytes) {
    throw UserError(path + ": an SCI picture of " + std::to_string(bytes.size()) +
                    " bytes; it needs " + std::to_string(kSciPictureBytes));
  }
  ScreenPicture picture;
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      // The colour registers keep the low 6 bits of what the file holds.
      picture.palette[i][c] = bytes[kSciPaletteOffset + 3 * i + c] & 63;
    }
  }
  std::copy_n(bytes.begin() + kSciPixelsOffset, picture.pixels.size(), picture.pixels.begin());
  return picture;
}

}  // namespace

bool IsScreenPictureName(const std::string& path) {
  return HasExtension(path, "SCI") || HasExtension(path, "PAL") || HasExtension(path, "DAT");
}

std::vector<std::string> ScreenPictureFiles(const std::string& path) {
  if (HasExtension(path, "SCI")) return {path};
  return {WithExtension(path, "PAL"), WithExtension(path, "DAT")};
}

ScreenPicture ReadScreenPicture(const std::string& path) {
  if (HasExtension(path, "SCI")) return ReadSci(path);
  return ReadPair(path);
}

ColourTable ReadPaletteFile(const std::string& path) {
  StillHost host;
  Machine machine(host);
  LoadPalette(machine, path);
  return machine.vga.Registers();
}

std::vector<uint8_t> ScreenImageBytes(const ScreenPicture& picture) {
  return ScreenImageFileBytes(picture.pixels);
}

std::vector<uint8_t> SciPictureBytes(const ScreenPicture& picture) {
  return SciPictureFileBytes(ColourBytes(picture.palette), picture.pixels);
}

std::string WithoutExtension(const std::string& path) {
  const std::string extension = ExtensionOf(path);
  return extension.empty() ? path : path.substr(0, path.size() - extension.size() - 1);
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  return WithoutExtension(path) + "." + extension;
}
