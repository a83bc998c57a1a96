#pragma once

#include <png.h>

// The bounds a reader of PNG files sets, so that a file that claims a huge picture or chunk is
// refused before memory is taken for it. libpng takes some chunks into memory at their claimed
// length whatever its chunk limit says: every chunk that holds neither the pixels nor their
// colours is skipped.
inline void LimitPngReader(png_structp png, png_uint_32 largest_side) {
  png_set_user_limits(png, largest_side, largest_side);
  png_set_chunk_malloc_max(png, png_alloc_size_t{8} << 20);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
}
