// sprconv: today's picture formats into the installation's picture files, and sprites out into
// formats that programs use. One subcommand a run; each has --help.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <iostream>
#include <map>
#include <string>
#include <utility>

#include "platform/standard_streams.h"
#include "sprconv/commands.h"
#include "sprconv/decode.h"

namespace {

std::string FormatList() {
  std::string list;
  for (const std::string& format : DecodableFormats()) list += (list.empty() ? "" : ", ") + format;
  return list;
}

constexpr int kFarthestAt = 1'000'000'000;

// The options that say how a picture becomes the 320 x 200 screen, for import and cut.
void AddPictureOptions(CLI::App& command, PictureSource& source, std::pair<int, int>& at) {
  static const std::map<std::string, Fit> kFits = {
      {"crop", Fit::kCrop}, {"scale", Fit::kScale}, {"pad", Fit::kPad}};
  command
      .add_option("--fit", source.options.fit,
                  "crop (default): the 320 x 200 window at --at; scale: the whole picture, "
                  "aspect kept, centred; pad: the picture at --at of the screen. Uncovered "
                  "screen is colour 0")
      ->transform(CLI::CheckedTransformer(kFits, CLI::ignore_case))
      ->option_text("crop|scale|pad");
  // Bounded so that the window's corner, the negated offset, is always a number.
  command.add_option("--at", at, "X,Y for --fit crop or pad (default 0,0)")
      ->delimiter(',')
      ->check(CLI::Range(-kFarthestAt, kFarthestAt));
  command.add_flag("--dither", source.options.dither, "dither a true-colour picture's colours");
  command.add_flag("--panel-colours", source.options.panel_colours,
                   "an indexed picture too gets the panel's colours in 138 to 142, its pixels "
                   "moved to the nearest of the other colours");
  command.add_option("--panel-from", source.panel_from,
                     "take the panel's five colours from this palette file");
}

// The command line's subcommand, run; a failure of any step comes out as an exception.
int RunSprconv(int argc, char** argv) {
  CLI::App app(
      "Pictures in today's formats into palette and screen image files the cutter "
      "opens, and sprites out as PNG, BASIC or C.\nIt reads " +
      FormatList() + ", the .PAL/.DAT pair and SCI pictures.");
  app.set_version_flag("--version", "sprconv " SPRCONV_VERSION "\n" SPRCUT_LICENCE_LINE);
  app.require_subcommand(1, 1);

  ImportArguments import_arguments;
  std::pair<int, int> import_at{0, 0};
  CLI::App* import = app.add_subcommand(
      "import", "PICTURE into OUT.PAL and OUT.DAT, a pair the picture menu's second form opens");
  import->add_option("PICTURE", import_arguments.source.path, "the picture")->required();
  import->add_option("OUT", import_arguments.out, "the two files' name without extension")
      ->required();
  AddPictureOptions(*import, import_arguments.source, import_at);
  import->add_flag("--sci", import_arguments.sci, "also write OUT.SCI");
  import->add_flag("--force", import_arguments.force, "replace files that exist");
  import->footer(
      "The cutter opens pictures in its installation's picture folder: OUT is best named there, "
      "as in PICS/NAME in the folder that sprcut --home starts in, $XDG_DATA_HOME/sprcut (by "
      "default ~/.local/share/sprcut).");

  PictureArguments picture_arguments;
  CLI::App* picture = app.add_subcommand("picture", "a pair or an SCI picture as an indexed PNG");
  picture->add_option("PICTURE", picture_arguments.picture, "NAME.SCI, or NAME.PAL or NAME.DAT")
      ->required();
  picture->add_option("OUT", picture_arguments.png, "the PNG file")->required();
  picture->add_flag("--force", picture_arguments.force, "replace a file that exists");

  ExportArguments export_arguments;
  CLI::App* exporting = app.add_subcommand(
      "export", "a sprite file as an indexed PNG, a QBasic fragment or a C header");
  exporting->add_option("SPRITE", export_arguments.sprite, "the sprite file")->required();
  exporting->add_option("--palette", export_arguments.palette,
                        "the picture's palette file (default for the PNG: the standard VGA "
                        "palette); BASIC and C get it too");
  exporting->add_option("--png", export_arguments.png, "write an indexed PNG");
  exporting->add_option("--basic", export_arguments.basic,
                        "write DATA lines and the code to READ them");
  exporting->add_option("--c", export_arguments.c, "write a C header");
  exporting->add_option("--name", export_arguments.name,
                        "the sprite's name in the program (default: from the file name)");
  exporting->add_option("--transparent", export_arguments.transparent,
                        "the PNG's transparent index");
  exporting->add_flag("--force", export_arguments.force, "replace files that exist");

  SpriteArguments sprite_arguments;
  CLI::App* sprite = app.add_subcommand("sprite", "a small picture into a sprite file");
  sprite->add_option("PICTURE", sprite_arguments.picture, "the picture")->required();
  sprite->add_option("OUT", sprite_arguments.out, "the sprite file")->required();
  sprite->add_option("--palette", sprite_arguments.palette,
                     "a true-colour picture takes the nearest colours of this palette file "
                     "(default: the standard VGA palette)");
  sprite->add_flag("--force", sprite_arguments.force, "replace a file that exists");

  CutArguments cut_arguments;
  std::pair<int, int> cut_at{0, 0};
  CLI::App* cut = app.add_subcommand(
      "cut", "many sprite files out of one picture, each as the cutter's S writes it");
  cut->add_option("PICTURE", cut_arguments.source.path, "a pair, an SCI picture or any picture")
      ->required();
  AddPictureOptions(*cut, cut_arguments.source, cut_at);
  cut->add_option("--grid", cut_arguments.grid, "cells of WxH pixels, row by row");
  cut->add_option("--origin", cut_arguments.origin, "X,Y of the first cell (default 0,0)");
  cut->add_option("--gap", cut_arguments.gap, "GX,GY between cells (default 0,0)");
  cut->add_option("--count", cut_arguments.count, "at most N cuts");
  cut->add_option("--skip-empty", cut_arguments.skip_empty, "leave out cells of only this index");
  cut->add_option("--list", cut_arguments.list, "a file of cuts, one a line: NAME X Y W H");
  cut->add_option("--out", cut_arguments.out,
                  "with --grid a name prefix (SHIP gives SHIP001.SPR ...), with --list a folder")
      ->required();
  cut->add_flag("--png", cut_arguments.png, "also write each cut as an indexed PNG");
  cut->add_option("--sheet", cut_arguments.sheet, "a PNG of all cuts with their numbers");
  cut->add_flag("--force", cut_arguments.force, "replace files that exist");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : 2;
  }
  std::tie(import_arguments.source.options.x, import_arguments.source.options.y) = import_at;
  std::tie(cut_arguments.source.options.x, cut_arguments.source.options.y) = cut_at;
  if (*import) RunImport(import_arguments);
  if (*picture) RunPicture(picture_arguments);
  if (*exporting) RunExport(export_arguments);
  if (*sprite) RunSprite(sprite_arguments);
  if (*cut) RunCut(cut_arguments);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardStreams();
  int status = 0;
  try {
    status = RunSprconv(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "sprconv: %s\n", error.what());
    return 1;
  }
  // Help or a summary lost to a full disk or a closed pipe is a failed run; the files a command
  // has put in place stay.
  std::cout.flush();
  if (status == 0 && (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout))) {
    std::fprintf(stderr, "sprconv: cannot write to standard output\n");
    return 1;
  }
  return status;
}
