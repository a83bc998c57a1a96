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
#include "platform/vga.h"
#include "sprconv/commands.h"
#include "sprconv/decode.h"
#include "sprconv/shared_palette.h"

namespace {

// Joins the format names with a comma and a space, with no separator before the first. The names
// come from the decoder, so the help text follows it.
std::string FormatList() {
  std::string list;
  for (const std::string& format : DecodableFormats()) list += (list.empty() ? "" : ", ") + format;
  return list;
}

// Well inside a 32-bit int, whose largest value is 2,147,483,647, so both the offset and its
// negation fit.
constexpr int kFarthestAt = 1'000'000'000;

// The options that say how a picture becomes the 320 x 200 screen, for import and cut.
void AddPictureOptions(CLI::App& command, PictureSource& source, std::pair<int, int>& at) {
  static const std::map<std::string, Fit> kFits = {
      {"crop", Fit::kCrop}, {"scale", Fit::kScale}, {"pad", Fit::kPad}};
  // The parser writes through these references when it runs, so `source` and `at` must still be
  // alive then. The offset goes into a pair because it is given as one X,Y value; the caller
  // copies it into the options after parsing.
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
  command.add_flag("--dither", source.options.dither,
                   "dither a true-colour picture's colours, or those --palette does not hold");
  // The two panel options are kept as pointers so that `--palette` below can name them as options
  // it cannot be combined with.
  CLI::Option* panel_colours = command.add_flag(
      "--panel-colours", source.options.panel_colours,
      "an indexed picture too gets the panel's colours in 138 to 142, its pixels moved to the "
      "nearest of the other colours");
  CLI::Option* panel_from =
      command.add_option("--panel-from", source.panel_from,
                         "take the panel's five colours from this palette (as --palette reads)");
  // A given palette is used as it is, so choosing the panel's colours as well would contradict it.
  // The parser rejects the pair in either order, as a bad command line.
  command
      .add_option("--palette", source.palette,
                  "put the picture onto this palette as it is, each pixel in its nearest "
                  "colour: a .PAL file, an SCI picture, an indexed picture, or vga (the "
                  "standard VGA palette)")
      ->excludes(panel_colours)
      ->excludes(panel_from);
}

// The command line's subcommand, run; a failure of any step comes out as an exception.
int RunSprconv(int argc, char** argv) {
  CLI::App app(
      "Pictures in today's formats into palette and screen image files the cutter "
      "opens, and sprites out as PNG, BASIC or C.\nIt reads " +
      FormatList() + ", the .PAL/.DAT pair and SCI pictures.");
  app.set_version_flag("--version", "sprconv " SPRCONV_VERSION "\n" SPRCUT_LICENCE_LINE);
  // Exactly one subcommand must be given, so just one of the tests after parsing comes out true.
  app.require_subcommand(1, 1);
  // These numbers are a promise to scripts: `main` turns an exception into 1, and the parse
  // handler below turns a bad command line into 2. Change them together.
  app.footer(
      "Exit status: 0 done; 1 bad input (a file missing, unreadable or refused), nothing "
      "written; 2 a bad command line.");

  // This and the other argument structs live in the function's own scope because the options keep
  // references to them until the parse is over. Values set here stay as defaults when an option is
  // absent.
  ImportArguments import_arguments;
  std::pair<int, int> import_at{0, 0};
  CLI::App* import = app.add_subcommand(
      "import", "PICTURE into OUT.PAL and OUT.DAT, a pair the picture menu's second form opens");
  import->add_option("PICTURE", import_arguments.source.path, "the picture")->required();
  import->add_option("OUT", import_arguments.out, "the two files' name without extension")
      ->required();
  // `import` and `cut` share these options, each with its own source and offset, so that defaults
  // and limits stay alike in both.
  AddPictureOptions(*import, import_arguments.source, import_at);
  import->add_flag("--sci", import_arguments.sci, "also write OUT.SCI");
  import->add_flag("--force", import_arguments.force, "replace files that exist");
  import->footer(
      "The cutter opens pictures in its installation's picture folder: OUT is best named there, "
      "as in PICS/NAME in the folder that sprcut --home starts in, $XDG_DATA_HOME/sprcut (by "
      "default ~/.local/share/sprcut).");

  PictureArguments picture_arguments;
  CLI::App* picture = app.add_subcommand("picture", "a pair or an SCI picture as an indexed PNG");
  // Positional arguments are filled in the order they are added, so PICTURE must stay ahead of
  // OUT.
  picture->add_option("PICTURE", picture_arguments.picture, "NAME.SCI, or NAME.PAL or NAME.DAT")
      ->required();
  picture->add_option("OUT", picture_arguments.png, "the PNG file")->required();
  picture->add_flag("--force", picture_arguments.force, "replace a file that exists");

  ExportArguments export_arguments;
  CLI::App* exporting = app.add_subcommand(
      "export", "a sprite file as an indexed PNG, a QBasic fragment, a C header or a BSAVE file");
  // The sprite is all that the parser insists on. The PNG, BASIC, C and BSAVE outputs are separate
  // options, so one run can ask for several.
  exporting->add_option("SPRITE", export_arguments.sprite, "the sprite file")->required();
  exporting->add_option("--palette", export_arguments.palette,
                        "the sprite's palette: a .PAL file, an SCI picture, an indexed picture "
                        "or vga (default for the PNG: vga); BASIC and C get it too");
  exporting->add_option("--png", export_arguments.png, "write an indexed PNG");
  exporting->add_option("--basic", export_arguments.basic,
                        "write DATA lines and the code to READ them");
  exporting->add_option("--c", export_arguments.c, "write a C header");
  exporting->add_option("--name", export_arguments.name,
                        "the sprite's name in the program (default: from the file name)");
  // Both names set the same value. The pointer is kept, like the next one, for the dependency of
  // `--bsave-mask`.
  CLI::Option* mask = exporting->add_option(
      "--mask,--transparent", export_arguments.mask,
      "pixels of INDEX are transparent: the PNG's transparent index; BASIC and C get an AND "
      "mask beside the sprite, and the sprite 0 there");
  CLI::Option* bsave = exporting->add_option("--bsave", export_arguments.bsave,
                                             "write the image block as BSAVE writes an array");
  // A mask file needs an index to build the mask from and an image block to stand beside, so both
  // options must be present. The need is one-way: `--bsave` also works alone.
  exporting->add_option("--bsave-mask", export_arguments.bsave_mask, "and the mask beside it")
      ->needs(mask)
      ->needs(bsave);
  // The words are mapped straight onto the `bload` flag: `data` gives false, `bload` true. Case is
  // ignored, so `BLOAD` works as well.
  static const std::map<std::string, bool> kLoaders = {{"data", false}, {"bload", true}};
  exporting
      ->add_option("--loader", export_arguments.bload,
                   "data (default): --basic READs DATA lines; bload: it BLOADs the --bsave files")
      ->transform(CLI::CheckedTransformer(kLoaders, CLI::ignore_case))
      ->option_text("data|bload");
  exporting->add_flag("--force", export_arguments.force, "replace files that exist");

  SpriteArguments sprite_arguments;
  CLI::App* sprite = app.add_subcommand("sprite", "a small picture into a sprite file");
  sprite->add_option("PICTURE", sprite_arguments.picture, "the picture")->required();
  sprite->add_option("OUT", sprite_arguments.out, "the sprite file")->required();
  // There is no default here because it depends on the picture: an indexed one keeps its indices,
  // a true-colour one goes to the VGA palette.
  sprite->add_option("--palette", sprite_arguments.palette,
                     "the picture takes the nearest colours of this palette: a .PAL file, an "
                     "SCI picture, an indexed picture or vga (default for a true-colour "
                     "picture: vga; an indexed one keeps its indices)");
  sprite->add_flag("--dither", sprite_arguments.dither,
                   "spread the error of colours the palette does not hold");
  sprite->add_flag("--force", sprite_arguments.force, "replace a file that exists");

  CutArguments cut_arguments;
  // Held apart from `import_at`, so that each subcommand fills its own offset.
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
  // The option is looked up by name, so `--grid` must have been added by this point; the parser
  // throws for a name it does not know.
  CLI::Option* grid = cut->get_option("--grid");
  cut->add_option("--trim", cut_arguments.trim,
                  "with --grid: each cell cut down to the box of its pixels that are not INDEX; "
                  "a cell of only INDEX is left out")
      ->needs(grid)
      ->check(CLI::Range(0, 255));
  cut->add_option("--list", cut_arguments.list, "a file of cuts, one a line: NAME X Y W H");
  // Kept as a pointer because the four options that follow make sense just for found regions; each
  // one needs `--auto`, and giving it alone is a bad command line.
  CLI::Option* automatic = cut->add_flag(
      "--auto", cut_arguments.automatic,
      "cut each region of pixels unlike the background, 8-connected, at its box, numbered in "
      "reading order: a row is the highest box left and every box whose top lies above that "
      "box's bottom; rows from the top, left to right within a row");
  cut->add_option("--background", cut_arguments.background,
                  "with --auto: the background index (default: that of pixel 0,0)")
      ->needs(automatic)
      ->check(CLI::Range(0, 255));
  // The upper bound is the whole screen, since a region cannot hold more pixels than that.
  cut->add_option("--min-size", cut_arguments.min_size,
                  "with --auto: leave out regions of fewer pixels, counted after --merge "
                  "(default 1)")
      ->needs(automatic)
      ->check(CLI::Range(1, Vga::kScreenBytes));
  cut->add_option("--merge", cut_arguments.merge,
                  "with --auto: join regions whose boxes have fewer than D pixels between them "
                  "(default 0: none; 1 joins boxes that touch or overlap)")
      ->needs(automatic)
      ->check(CLI::Range(0, Vga::kWidth));
  cut->add_option("--list-out", cut_arguments.list_out,
                  "with --auto: write the boxes found as a file for --list")
      ->needs(automatic);
  // Required in every mode, though its meaning changes: a name prefix with `--grid` or `--auto`, a
  // folder with `--list`.
  cut->add_option("--out", cut_arguments.out,
                  "with --grid or --auto a name prefix (SHIP gives SHIP001.SPR ...), with "
                  "--list a folder")
      ->required();
  cut->add_flag("--png", cut_arguments.png, "also write each cut as an indexed PNG");
  cut->add_option("--sheet", cut_arguments.sheet, "a PNG of all cuts with their numbers");
  cut->add_option("--json", cut_arguments.json,
                  "the cuts' places as texture packers write them (JSON hash), in file order");
  cut->add_flag("--force", cut_arguments.force, "replace files that exist");

  PaletteArguments palette_arguments;
  // The default must be in place before parsing, as the parser leaves the field alone when
  // `--colours` is absent. The same constant is the option's upper limit: 256 entries less 0, 15
  // and the panel's five leave 249.
  palette_arguments.colours = kSharedColours;
  CLI::App* palette = app.add_subcommand(
      "palette", "one palette for many pictures, each then imported onto it with --palette");
  palette->add_option("PICTURE", palette_arguments.pictures, "the pictures, as import takes them")
      ->required();
  palette->add_option("--out", palette_arguments.out, "the palette file, GAME.PAL")->required();
  palette
      ->add_option("--colours", palette_arguments.colours,
                   "at most N colours besides 0 (black), 15 (white) and the panel's 138 to 142, "
                   "which it keeps as import does (default: all 249)")
      ->check(CLI::Range(1, kSharedColours));
  palette->add_flag("--force", palette_arguments.force, "replace a file that exists");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // Help and version requests also arrive here as exceptions, with code 0. `exit` prints the
    // text or the error and returns the library's code; any code but 0 is folded into 2, the one
    // the footer names.
    return app.exit(error) == 0 ? 0 : 2;
  }
  // The pairs are filled by the parse, so they can be copied no earlier, and the commands read the
  // options, so no later. `--at 16,8` gives x = 16 and y = 8.
  std::tie(import_arguments.source.options.x, import_arguments.source.options.y) = import_at;
  std::tie(cut_arguments.source.options.x, cut_arguments.source.options.y) = cut_at;
  // An `App` tests true if it was given on the command line. Failures in a command leave as
  // exceptions, so reaching the end means success.
  if (*import) RunImport(import_arguments);
  if (*picture) RunPicture(picture_arguments);
  if (*exporting) RunExport(export_arguments);
  if (*sprite) RunSprite(sprite_arguments);
  if (*cut) RunCut(cut_arguments);
  if (*palette) RunPalette(palette_arguments);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before the parser and the commands, which may print or open files.
  OpenStandardStreams();
  int status = 0;
  try {
    status = RunSprconv(argc, argv);
  } catch (const std::exception& error) {
    // Messages go to standard error, so they do not mix with output that is piped on.
    std::fprintf(stderr, "sprconv: %s\n", error.what());
    return 1;
  }
  // Help or a summary lost to a full disk or a closed pipe is a failed run; the files a command
  // has put in place stay.
  std::cout.flush();
  // Tested just after success, so that a status of 2 is not replaced by 1. C++ and C output are
  // checked separately, and `ferror` catches an earlier failed write that the last flush would not
  // report.
  if (status == 0 && (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout))) {
    std::fprintf(stderr, "sprconv: cannot write to standard output\n");
    return 1;
  }
  return status;
}
