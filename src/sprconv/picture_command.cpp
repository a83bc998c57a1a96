/*
 * Turns a screen picture into an indexed PNG of the VGA screen's size, keeping its pixels' indices
 * and its palette.
 */
#include "sprconv/commands.h"
#include "sprconv/files.h"
#include "sprconv/messages.h"
#include "sprconv/png_file.h"
#include "sprconv/screen_files.h"

void RunPicture(const PictureArguments& arguments) {
  // Refused by name before any file is read; the output is checked before the picture is put
  // together.
  if (!IsScreenPictureName(arguments.picture)) {
    throw UserError(arguments.picture + ": not a .PAL/.DAT pair or an SCI picture");
  }
  Inputs inputs;
  ReadPictureFiles(arguments.picture, inputs);
  CheckOutputs({arguments.png}, arguments.force, inputs);
  const ScreenPicture picture = ScreenPictureOf(arguments.picture, inputs);
  WriteOutputFile(arguments.png,
                  IndexedPngBytes(Vga::kWidth, Vga::kHeight, picture.pixels, picture.palette));
}
