/*
 * Turns one picture into a palette file and a screen image file, plus an SCI picture on request.
 * The source is read and the output names are checked before the picture is decoded, so a refused
 * name costs no conversion.
 */
#include <string>
#include <utility>
#include <vector>

#include "formats/panel_places.h"
#include "sprconv/commands.h"
#include "sprconv/files.h"
#include "sprconv/messages.h"
#include "sprconv/mistakes.h"
#include "sprconv/screen_files.h"

void RunImport(const ImportArguments& arguments) {
  CheckImportOrder(arguments.source.path, arguments.out);
  // A screen picture's extension on OUT is dropped first, so that the base does not end up with
  // two.
  const std::string base =
      IsScreenPictureName(arguments.out) ? WithoutExtension(arguments.out) : arguments.out;
  std::vector<std::string> outputs = {base + ".PAL", base + ".DAT"};
  if (arguments.sci) outputs.push_back(base + ".SCI");
  Inputs inputs;
  ReadSource(arguments.source, inputs);
  CheckNamedOnce(outputs);
  CheckOutputs(outputs, arguments.force, inputs);
  WarnUnreachableNames(outputs);

  const ScreenPicture picture = LoadScreen(arguments.source, inputs);
  OutputFiles files;
  files.Write(outputs[0], ColourBytes(picture.palette));
  files.Write(outputs[1], ScreenImageBytes(picture));
  // `outputs[2]` exists just when `--sci` added it above, so both tests must stay alike.
  if (arguments.sci) files.Write(outputs[2], SciPictureBytes(picture));
  files.Commit();
  if (HasContentBelowFrame(picture)) {
    Note(outputs[1] + ": the picture goes on below row " +
         std::to_string(panel_place::kLowestFrameRow) +
         ", under the cutter's panel, where its frame cannot reach (--at moves the picture; cut "
         "takes any part)");
  }
}
