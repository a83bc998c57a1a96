#include "sprconv/commands.h"

#include <cstdio>

#include "sprconv/decode.h"
#include "sprconv/files.h"
#include "sprconv/messages.h"
#include "sprconv/screen_files.h"

void Note(const std::string& text) { std::fprintf(stderr, "sprconv: %s\n", text.c_str()); }

ScreenPicture LoadScreen(const PictureSource& source) {
  if (IsScreenPictureName(source.path)) return ReadScreenPicture(source.path);
  ImportOptions options = source.options;
  if (!source.panel_from.empty()) options.panel_from = ReadPaletteFile(source.panel_from);
  return ImportPicture(DecodePicture(ReadInputFile(source.path), source.path), options);
}

std::vector<std::string> SourceFiles(const PictureSource& source) {
  std::vector<std::string> files = IsScreenPictureName(source.path)
                                       ? ScreenPictureFiles(source.path)
                                       : std::vector<std::string>{source.path};
  if (!source.panel_from.empty()) files.push_back(source.panel_from);
  return files;
}
