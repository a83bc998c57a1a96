#include "sprconv/commands.h"

#include <cstdio>
#include <variant>

#include "sprconv/decode.h"
#include "sprconv/files.h"
#include "sprconv/messages.h"
#include "sprconv/mistakes.h"
#include "sprconv/palette_source.h"
#include "sprconv/screen_files.h"

void Note(const std::string& text) { std::fprintf(stderr, "sprconv: %s\n", text.c_str()); }

ScreenPicture LoadScreen(const PictureSource& source) {
  if (IsScreenPictureName(source.path)) {
    if (!source.palette.empty()) {
      throw UserError(source.path +
                      ": --palette is for a picture the cutter does not open yet; "
                      "this one keeps its own");
    }
    return ReadScreenPicture(source.path);
  }
  ImportOptions options = source.options;
  if (!source.panel_from.empty())
    options.panel_from = ReadPaletteSource("--panel-from", source.panel_from);
  if (!source.palette.empty()) options.palette = ReadPaletteSource("--palette", source.palette);
  const DecodedImage decoded = DecodePicture(ReadInputFile(source.path), source.path);
  ScreenPicture picture = ImportPicture(decoded, options);
  if (std::holds_alternative<IndexedImage>(decoded) && !options.palette && !options.panel_colours &&
      !options.panel_from) {
    WarnHiddenPanel(source.path, picture);
  }
  return picture;
}
