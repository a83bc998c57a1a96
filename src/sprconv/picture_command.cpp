#include "sprconv/commands.h"
#include "sprconv/files.h"
#include "sprconv/messages.h"
#include "sprconv/png_file.h"
#include "sprconv/screen_files.h"

void RunPicture(const PictureArguments& arguments) {
  if (!IsScreenPictureName(arguments.picture)) {
    throw UserError(arguments.picture + ": not a .PAL/.DAT pair or an SCI picture");
  }
  CheckOutputName(arguments.png, arguments.force);
  CheckNoOutputIsInput({arguments.png}, ScreenPictureFiles(arguments.picture));
  const ScreenPicture picture = ReadScreenPicture(arguments.picture);
  WriteOutputFile(arguments.png,
                  IndexedPngBytes(Vga::kWidth, Vga::kHeight, picture.pixels, picture.palette));
}
