#include "sprconv/decode.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#include "sprconv/messages.h"

namespace {

// The largest single allocation the picture library may make: a true-colour surface of the
// largest picture, and the few bytes the library adds to align it.
constexpr size_t kLargestAllocation = static_cast<size_t>(kLargestPicturePixels) * 4 + 4096;

SDL_malloc_func original_malloc;
SDL_calloc_func original_calloc;
SDL_realloc_func original_realloc;
SDL_free_func original_free;
bool allocation_refused = false;

void* CappedMalloc(size_t size) {
  if (size > kLargestAllocation) {
    allocation_refused = true;
    return nullptr;
  }
  return original_malloc(size);
}

void* CappedCalloc(size_t count, size_t size) {
  if (size != 0 && count > kLargestAllocation / size) {
    allocation_refused = true;
    return nullptr;
  }
  return original_calloc(count, size);
}

void* CappedRealloc(void* memory, size_t size) {
  if (size > kLargestAllocation) {
    allocation_refused = true;
    return nullptr;
  }
  return original_realloc(memory, size);
}

// A file that claims huge dimensions makes the library ask for the memory before it finds that
// the data are not there; the cap turns that into a plain failure.
void CapAllocations() {
  static const bool capped = [] {
    SDL_GetMemoryFunctions(&original_malloc, &original_calloc, &original_realloc, &original_free);
    return SDL_SetMemoryFunctions(CappedMalloc, CappedCalloc, CappedRealloc, original_free) == 0;
  }();
  (void)capped;
}

// The raster formats decoded, each found by its signature. The library's loaders of GIMP's
// working files and of vector drawings are left out: they crash or leak on malformed files.
struct Format {
  const char* name;
  int (*is)(SDL_RWops*);
  SDL_Surface* (*load)(SDL_RWops*);
};
constexpr Format kFormats[] = {
    {"PNG", IMG_isPNG, IMG_LoadPNG_RW},    {"GIF (first frame)", IMG_isGIF, IMG_LoadGIF_RW},
    {"PCX", IMG_isPCX, IMG_LoadPCX_RW},    {"BMP", IMG_isBMP, IMG_LoadBMP_RW},
    {"JPEG", IMG_isJPG, IMG_LoadJPG_RW},   {"TIFF", IMG_isTIF, IMG_LoadTIF_RW},
    {"WebP", IMG_isWEBP, IMG_LoadWEBP_RW}, {"QOI", IMG_isQOI, IMG_LoadQOI_RW},
    {"PNM", IMG_isPNM, IMG_LoadPNM_RW},    {"LBM", IMG_isLBM, IMG_LoadLBM_RW},
    {"XPM", IMG_isXPM, IMG_LoadXPM_RW},    {"XV", IMG_isXV, IMG_LoadXV_RW},
};
// TGA has no signature: a file that none of the others claims is taken as one by its name.
constexpr const char* kTga = "TGA";

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

bool HasTgaExtension(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot != std::string::npos && SDL_strcasecmp(name.c_str() + dot + 1, kTga) == 0;
}

// The picture in `source` by the first format that claims it; null with the library's reason,
// or with none, where none does or its loader fails.
SDL_Surface* Load(SDL_RWops* source, const std::string& name) {
  for (const Format& format : kFormats) {
    if (format.is(source)) return format.load(source);
  }
  if (HasTgaExtension(name)) return IMG_LoadTGA_RW(source);
  SDL_SetError("not in a format it reads");
  return nullptr;
}

IndexedImage IndexedFrom(const SDL_Surface& surface) {
  IndexedImage image;
  image.width = surface.w;
  image.height = surface.h;
  image.pixels.resize(static_cast<size_t>(surface.w) * surface.h);
  const auto* rows = static_cast<const uint8_t*>(surface.pixels);
  for (int y = 0; y < surface.h; ++y) {
    std::copy_n(rows + static_cast<ptrdiff_t>(y) * surface.pitch, surface.w,
                image.pixels.begin() + static_cast<ptrdiff_t>(y) * surface.w);
  }
  const SDL_Palette& palette = *surface.format->palette;
  for (int i = 0; i < std::min(palette.ncolors, 256); ++i) {
    image.palette[i] = {palette.colors[i].r, palette.colors[i].g, palette.colors[i].b};
  }
  return image;
}

RgbaImage RgbaFrom(SDL_Surface& surface, const std::string& name) {
  Surface converted(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0));
  if (!converted) throw UserError(name + ": cannot take its colours (" + SDL_GetError() + ")");
  RgbaImage image;
  image.width = converted->w;
  image.height = converted->h;
  const size_t row_bytes = static_cast<size_t>(converted->w) * 4;
  image.rgba.resize(row_bytes * converted->h);
  const auto* rows = static_cast<const uint8_t*>(converted->pixels);
  for (int y = 0; y < converted->h; ++y) {
    std::copy_n(rows + static_cast<ptrdiff_t>(y) * converted->pitch, row_bytes,
                image.rgba.begin() + static_cast<ptrdiff_t>(y * row_bytes));
  }
  return image;
}

// libpng's reason for the failure of the PNG being read, which the loader itself replaces with
// one that says nothing.
std::string png_failure;

// Called by libpng for a file it cannot read; returns to the loader as libpng's own handler
// would, without printing.
void KeepPngFailure(png_structp png, png_const_charp message) {
  png_failure = message;
  png_longjmp(png, 1);
}

void IgnorePngWarning(png_structp, png_const_charp) {}

// The PNG being read, if any. The loader ignores a short read, so libpng would take what the
// buffer held before for the bytes past the end: a chunk that claims more than the file holds
// then sends it skipping through chunks that are not there, for ever.
png_structp png_being_read = nullptr;

size_t(SDLCALL* read_memory)(SDL_RWops*, void*, size_t, size_t);

size_t SDLCALL ReadOrEndPng(SDL_RWops* source, void* area, size_t size, size_t count) {
  const size_t done = read_memory(source, area, size, count);
  if (done < count && png_being_read != nullptr) png_error(png_being_read, "the file ends early");
  return done;
}

}  // namespace

// The build points the picture library's calls to these two (cmake/link_picture_decoder.cmake):
// libpng's reader is made with handlers that keep its messages for ours, and the library's
// textures, which need SDL's renderer, are never made.
extern "C" png_structp DecoderCreatePngReader(png_const_charp version, png_voidp, png_error_ptr,
                                              png_error_ptr) {
  png_being_read = png_create_read_struct_2(version, nullptr, KeepPngFailure, IgnorePngWarning,
                                            nullptr, nullptr, nullptr);
  return png_being_read;
}

extern "C" SDL_Texture* DecoderHasNoRenderer(SDL_Renderer*, SDL_Surface*) {
  SDL_SetError("sprconv makes no textures");
  return nullptr;
}

DecodedImage DecodePicture(std::span<const uint8_t> bytes, const std::string& name) {
  CapAllocations();
  allocation_refused = false;
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (source == nullptr) throw UserError(name + ": cannot read it (" + SDL_GetError() + ")");
  read_memory = source->read;
  source->read = ReadOrEndPng;
  SDL_ClearError();
  png_failure.clear();
  Surface surface(Load(source, name));
  png_being_read = nullptr;
  SDL_RWclose(source);
  if (allocation_refused ||
      (surface && static_cast<int64_t>(surface->w) * surface->h > kLargestPicturePixels)) {
    throw UserError(name + ": the picture is larger than the " +
                    std::to_string(kLargestPicturePixels) + " pixels sprconv takes");
  }
  if (!surface) {
    // Some loaders fail without a reason: a GIF without a frame, for one.
    const std::string reason = png_failure.empty() ? SDL_GetError() : png_failure;
    throw UserError(name + ": not a picture sprconv can read (" +
                    (reason.empty() ? "it holds no picture" : reason) + ")");
  }
  if (surface->w < 1 || surface->h < 1) throw UserError(name + ": the picture has no pixels");
  if (surface->format->palette != nullptr && surface->format->BitsPerPixel == 8) {
    return IndexedFrom(*surface);
  }
  return RgbaFrom(*surface, name);
}

std::vector<std::string> DecodableFormats() {
  std::vector<std::string> names;
  for (const Format& format : kFormats) names.emplace_back(format.name);
  names.emplace_back(kTga);
  return names;
}
