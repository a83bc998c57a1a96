/*
 * Turns a picture source into a screen in two phases: ReadSource reads the files it names into the
 * shared inputs, then LoadScreen builds the picture from them. Both branch on the same test of the
 * path's name, so they must stay in step about which files a source uses.
 */
#include "sprconv/commands.h"

#include <cstdio>
#include <variant>

#include "sprconv/decode.h"
#include "sprconv/messages.h"
#include "sprconv/mistakes.h"
#include "sprconv/palette_source.h"
#include "sprconv/screen_files.h"

void Note(const std::string& text) { std::fprintf(stderr, "sprconv: %s\n", text.c_str()); }

void ReadSource(const PictureSource& source, Inputs& inputs) {
  ReadPictureFiles(source.path, inputs);
  // A screen picture keeps its own palette, so the palette files are not read for it.
  if (IsScreenPictureName(source.path)) return;
  if (!source.panel_from.empty()) ReadPaletteSource(source.panel_from, inputs);
  if (!source.palette.empty()) ReadPaletteSource(source.palette, inputs);
}

ScreenPicture LoadScreen(const PictureSource& source, Inputs& inputs) {
  if (IsScreenPictureName(source.path)) {
    if (!source.palette.empty()) {
      throw UserError(source.path +
                      ": --palette is for a picture the cutter does not open yet; "
                      "this one keeps its own");
    }
    return ScreenPictureOf(source.path, inputs);
  }
  // The options are copied because the palettes read below are added to them and the source is
  // const.
  ImportOptions options = source.options;
  if (!source.panel_from.empty())
    options.panel_from = PaletteSourceOf("--panel-from", source.panel_from, inputs);
  if (!source.palette.empty())
    options.palette = PaletteSourceOf("--palette", source.palette, inputs);
  const DecodedImage decoded = DecodePicture(inputs.Read(source.path), source.path);
  ScreenPicture picture = ImportPicture(decoded, options);
  // The warning is for an indexed picture imported with its own colours; a palette, panel colours
  // or a panel file each turn it off.
  if (std::holds_alternative<IndexedImage>(decoded) && !options.palette && !options.panel_colours &&
      !options.panel_from) {
    WarnHiddenPanel(source.path, picture);
  }
  return picture;
}
