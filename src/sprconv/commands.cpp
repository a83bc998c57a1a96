#include "sprconv/commands.h"

#include <cstdio>

#include "formats/picture_file_bytes.h"
#include "sprconv/decode.h"
#include "sprconv/messages.h"
#include "sprconv/screen_files.h"

void Note(const std::string& text) { std::fprintf(stderr, "sprconv: %s\n", text.c_str()); }

void ReadSource(const PictureSource& source, Inputs& inputs) {
  if (IsScreenPictureName(source.path)) {
    for (const std::string& file : ScreenPictureFiles(source.path)) inputs.Read(file);
    return;
  }
  inputs.Read(source.path);
  if (!source.panel_from.empty()) inputs.Read(source.panel_from);
}

ScreenPicture LoadScreen(const PictureSource& source, Inputs& inputs) {
  if (IsScreenPictureName(source.path)) return ScreenPictureOf(source.path, inputs);
  ImportOptions options = source.options;
  if (!source.panel_from.empty()) {
    options.panel_from = PaletteFileColours(inputs.Read(source.panel_from));
  }
  return ImportPicture(DecodePicture(inputs.Read(source.path), source.path), options);
}
