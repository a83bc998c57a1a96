// The picture library as a module of its own: sprconv loads it only for a picture in one of the
// formats it alone reads, so that other imports never load SDL and the sixty libraries it and
// the library bring.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sprconv/decode.h"
#include "sprconv/picture_library.h"

namespace {

// The largest single allocation the library may make: a true-colour surface of the largest
// picture, and the few bytes the library adds to align it.
constexpr size_t kLargestAllocation = static_cast<size_t>(kLargestPicturePixels) * 4 + 4096;

// SDL's memory hooks take no context, so what they need is kept here; sprconv decodes one
// picture at a time.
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

// The formats read here, each found by its signature. The library's loaders of GIMP's working
// files and of vector drawings are left out: they crash or leak on malformed files.
struct Format {
  int (*is)(SDL_RWops*);
  SDL_Surface* (*load)(SDL_RWops*);
};
constexpr Format kFormats[] = {
    {IMG_isBMP, IMG_LoadBMP_RW},   {IMG_isJPG, IMG_LoadJPG_RW}, {IMG_isTIF, IMG_LoadTIF_RW},
    {IMG_isWEBP, IMG_LoadWEBP_RW}, {IMG_isQOI, IMG_LoadQOI_RW}, {IMG_isPNM, IMG_LoadPNM_RW},
    {IMG_isLBM, IMG_LoadLBM_RW},   {IMG_isXPM, IMG_LoadXPM_RW}, {IMG_isXV, IMG_LoadXV_RW},
};

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

SDL_Surface* Load(SDL_RWops* source, bool as_tga) {
  if (as_tga) return IMG_LoadTGA_RW(source);
  for (const Format& format : kFormats) {
    if (format.is(source)) return format.load(source);
  }
  SDL_SetError("not in a format it reads");
  return nullptr;
}

// Copies `surface`'s rows of `row_bytes` into a buffer from malloc.
uint8_t* RowsOf(const SDL_Surface& surface, size_t row_bytes) {
  auto* pixels = static_cast<uint8_t*>(std::malloc(row_bytes * surface.h));
  if (pixels == nullptr) return nullptr;
  const auto* rows = static_cast<const uint8_t*>(surface.pixels);
  for (int y = 0; y < surface.h; ++y) {
    std::memcpy(pixels + row_bytes * y, rows + static_cast<ptrdiff_t>(y) * surface.pitch,
                row_bytes);
  }
  return pixels;
}

bool Fill(SDL_Surface& surface, LibraryPicture& picture) {
  picture.width = surface.w;
  picture.height = surface.h;
  if (surface.format->palette != nullptr && surface.format->BitsPerPixel == 8) {
    picture.indexed = 1;
    const SDL_Palette& palette = *surface.format->palette;
    for (int i = 0; i < std::min(palette.ncolors, 256); ++i) {
      picture.palette[i][0] = palette.colors[i].r;
      picture.palette[i][1] = palette.colors[i].g;
      picture.palette[i][2] = palette.colors[i].b;
    }
    picture.pixels = RowsOf(surface, static_cast<size_t>(surface.w));
  } else {
    Surface converted(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return false;
    picture.pixels = RowsOf(*converted, static_cast<size_t>(converted->w) * 4);
  }
  if (picture.pixels == nullptr) SDL_SetError("out of memory");
  return picture.pixels != nullptr;
}

void KeepReason(LibraryPicture& picture) {
  // Some loaders fail without a reason.
  const char* reason = SDL_GetError();
  std::strncpy(picture.reason, *reason != '\0' ? reason : "it holds no picture",
               sizeof picture.reason - 1);
}

}  // namespace

extern "C" int SprconvDecodePicture(const uint8_t* bytes, size_t size, int as_tga,
                                    LibraryPicture* picture) {
  *picture = LibraryPicture{};
  CapAllocations();
  allocation_refused = false;
  SDL_ClearError();
  SDL_RWops* source = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  Surface surface(source != nullptr ? Load(source, as_tga != 0) : nullptr);
  if (source != nullptr) SDL_RWclose(source);
  if (!surface) {
    picture->too_large = allocation_refused ? 1 : 0;
    KeepReason(*picture);
    return 0;
  }
  picture->width = surface->w;
  picture->height = surface->h;
  // A size sprconv refuses comes back without a reason, for sprconv to name.
  if (surface->w < 1 || surface->h < 1 ||
      static_cast<int64_t>(surface->w) * surface->h > kLargestPicturePixels) {
    return 0;
  }
  if (!Fill(*surface, *picture)) {
    KeepReason(*picture);
    return 0;
  }
  return 1;
}
