#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sprconv/files.h"
#include "sprconv/import.h"

// The subcommands, each with the arguments its command line gives. Each throws UserError for
// anything it refuses, and writes nothing before it has checked every output.

// Where a picture for import or cut comes from and how it becomes a screen.
struct PictureSource {
  std::string path;
  ImportOptions options;
  std::string panel_from;  // a palette file, or empty
  std::string palette;     // the palette to put the picture onto, or empty
};

struct ImportArguments {
  PictureSource source;
  std::string out;  // OUT.PAL and OUT.DAT are written
  bool sci = false;
  bool force = false;
};
void RunImport(const ImportArguments& arguments);

struct PictureArguments {
  std::string picture;
  std::string png;
  bool force = false;
};
void RunPicture(const PictureArguments& arguments);

struct ExportArguments {
  std::string sprite;
  std::string palette;
  std::string png, basic, c;
  std::string bsave, bsave_mask;
  bool bload = false;  // the BASIC fragment loads the BSAVE files
  std::string name;
  std::optional<int> mask;  // the transparent index
  bool force = false;
};
void RunExport(const ExportArguments& arguments);

struct SpriteArguments {
  std::string picture;
  std::string out;
  std::string palette;
  bool dither = false;
  bool force = false;
};
void RunSprite(const SpriteArguments& arguments);

struct PaletteArguments {
  std::vector<std::string> pictures;
  std::string out;
  int colours = 0;
  bool force = false;
};
void RunPalette(const PaletteArguments& arguments);

struct CutArguments {
  PictureSource source;
  std::string grid, origin = "0,0", gap = "0,0";
  std::optional<int> count;
  std::optional<int> skip_empty;
  std::optional<int> trim;  // each cell cut down to its pixels that are not this index
  std::string list;
  bool automatic = false;  // the regions that differ from the background
  std::optional<int> background;
  int min_size = 1;
  int merge = 0;
  std::string list_out;
  std::string out;
  bool png = false;
  std::string sheet;
  std::string json;
  bool force = false;
};
void RunCut(const CutArguments& arguments);

// The files of a picture source, read into `inputs`.
void ReadSource(const PictureSource& source, Inputs& inputs);
// The screen a picture source gives, from its files' bytes in `inputs`: a pair or an SCI picture
// as it is, any other picture imported with the source's options.
ScreenPicture LoadScreen(const PictureSource& source, Inputs& inputs);
