// Opens the picture library's module on demand: most imports need only the decoders linked in.
#include "sprconv/picture_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "sprconv/messages.h"
#include "sprconv/picture_decoders.h"

namespace {

struct FreePixels {
  void operator()(uint8_t* pixels) const { std::free(pixels); }
};

// The module lies in lib/sprcut beside the program's folder. dlopen finds an object already
// loaded without loading it again, and the module stays loaded to the end of the run.
decltype(&SprconvDecodePicture) OpenModule(const std::string& name) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string path =
      (program.parent_path() / "../lib/sprcut" / kPictureLibraryModule).string();
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = module != nullptr ? dlsym(module, "SprconvDecodePicture") : nullptr;
  if (entry == nullptr) {
    const char* why = dlerror();
    throw UserError(name + ": this format needs the picture library (SDL2_image, Debian package " +
                    kPictureLibraryPackage + "), which cannot be loaded (" +
                    (why != nullptr ? why : "no entry point") + ")");
  }
  return reinterpret_cast<decltype(&SprconvDecodePicture)>(entry);
}

}  // namespace

DecodedImage DecodeWithPictureLibrary(std::span<const uint8_t> bytes, const std::string& name,
                                      bool as_tga) {
  const auto decode = OpenModule(name);
  LibraryPicture picture;
  const bool decoded = decode(bytes.data(), bytes.size(), as_tga ? 1 : 0, &picture) != 0;
  const std::unique_ptr<uint8_t, FreePixels> owned(picture.pixels);
  if (!decoded) {
    if (picture.too_large) ThrowTooLarge(name);
    if (picture.reason[0] == '\0') CheckPictureSize(picture.width, picture.height, name);
    ThrowUnreadable(name, picture.reason);
  }
  const auto pixel_count = static_cast<size_t>(picture.width) * picture.height;
  if (picture.indexed) {
    IndexedImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.pixels.assign(picture.pixels, picture.pixels + pixel_count);
    for (size_t i = 0; i < 256; ++i)
      image.palette[i] = {picture.palette[i][0], picture.palette[i][1], picture.palette[i][2]};
    return image;
  }
  return RgbaImage{picture.width, picture.height,
                   std::vector<uint8_t>(picture.pixels, picture.pixels + pixel_count * 4)};
}
