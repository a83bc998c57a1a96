// GIF through giflib: the first frame's indices and palette as they are stored.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "sprconv/gif_reading.h"
#include "sprconv/picture_decoders.h"

namespace {

// The bytes giflib pulls in and how far it has got; `at` never passes the end of `bytes`.
// `ended_early` lets a file cut short be told from giflib's other errors.
struct GifSource {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  bool ended_early = false;
};

// The input callback given to DGifOpen. Asked for 255 bytes with 10 left, it copies 10, sets
// `ended_early` and returns 10, a short count that giflib takes for a failed read.
int ReadFromBytes(GifFileType* gif, GifByteType* area, int size) {
  auto& source = *static_cast<GifSource*>(gif->UserData);
  // A negative size would wrap to a huge size_t, so it is raised to 0 first.
  const size_t wanted = static_cast<size_t>(std::max(size, 0));
  const size_t given = std::min(wanted, source.bytes.size() - source.at);
  std::memcpy(area, source.bytes.data() + source.at, given);
  source.at += given;
  if (given < wanted) source.ended_early = true;
  return static_cast<int>(given);
}

// Closes the giflib handle on every way out of DecodeGif, throws included; it stays null when
// DGifOpen fails.
struct GifReader {
  GifFileType* gif = nullptr;
  ~GifReader() {
    if (gif != nullptr) DGifCloseFile(gif, nullptr);
  }
};

[[noreturn]] void ThrowGifFailure(const std::string& name, const GifSource& source, int error) {
  // Tested first, since giflib's own error names the step that failed and not the missing bytes
  // behind it.
  if (source.ended_early) ThrowUnreadable(name, "the file ends early");
  const char* reason = GifErrorString(error);
  ThrowUnreadable(name, reason != nullptr ? reason : "giflib error " + std::to_string(error));
}

// Reads records up to the first frame's description; false where the file ends without one.
bool FindFirstFrame(GifFileType* gif, const std::string& name, const GifSource& source) {
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &record) == GIF_ERROR) ThrowGifFailure(name, source, gif->Error);
    if (record == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) ThrowGifFailure(name, source, gif->Error);
      return true;
    }
    if (record == TERMINATE_RECORD_TYPE) return false;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        ThrowGifFailure(name, source, gif->Error);
      // giflib hands out an extension's sub-blocks one by one, and null after the last. They must
      // be read through, though their data are unused, or the next record would be looked for in
      // the middle of them.
      while (block != nullptr) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
          ThrowGifFailure(name, source, gif->Error);
      }
    }
  }
}

}  // namespace

IndexedImage DecodeGif(std::span<const uint8_t> bytes, const std::string& name) {
  // giflib keeps a pointer to `source`, so it is declared before `reader` and is destroyed after
  // the handle is closed.
  GifSource source{bytes, 0, false};
  GifReader reader;
  int error = 0;
  reader.gif = DGifOpen(&source, ReadFromBytes, &error);
  if (reader.gif == nullptr) ThrowGifFailure(name, source, error);
  GifFileType* gif = reader.gif;
  if (!FindFirstFrame(gif, name, source)) ThrowUnreadable(name, "it holds no picture");

  const GifImageDesc& frame = gif->Image;
  CheckPictureSize(frame.Width, frame.Height, name);
  IndexedImage image;
  image.width = frame.Width;
  image.height = frame.Height;
  // The frame's own palette goes before the file's. With neither, the loop below does not run and
  // the palette stays black.
  const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
  for (int i = 0; colours != nullptr && i < std::min(colours->ColorCount, 256); ++i) {
    const GifColorType& colour = colours->Colors[i];
    image.palette[i] = {colour.Red, colour.Green, colour.Blue};
  }
  // Rows are taken in as they are read where the file holds them in order, so that a frame that
  // claims a large size and ends early costs only what it held.
  const auto row_bytes = static_cast<size_t>(image.width);
  image.pixels.reserve(row_bytes * image.height);
  // Interlaced rows arrive out of order, for 16 rows as 0, 8, 4, 12, 2 and so on, so the whole
  // buffer must exist before the first is stored.
  if (frame.Interlace) image.pixels.resize(row_bytes * image.height);
  for (const int y : GifRowOrder(image.height, frame.Interlace)) {
    if (!frame.Interlace) image.pixels.resize(row_bytes * (y + 1));
    // data() is taken anew for each row, after the resize, so it points into the current buffer.
    if (DGifGetLine(gif, image.pixels.data() + row_bytes * y, image.width) == GIF_ERROR)
      ThrowGifFailure(name, source, gif->Error);
  }
  return image;
}
