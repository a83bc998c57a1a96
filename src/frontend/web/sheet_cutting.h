#pragma once

#include <string>

#include "frontend/web/picture_upload.h"

// A picture of the picture folder cut into sprites in one go, as sprconv cut does it.

struct SheetCut {
  bool automatic = false;  // --auto; else --grid WIDTHxHEIGHT
  int width = 16;
  int height = 16;
  std::string prefix;  // the sprites' names: PREFIX001.SPR and on
};

// Cuts `picture` (NAME.SCI, or NAME.PAL or NAME.DAT for the pair) of the picture folder as
// `sprconv cut PICTURE --grid WxH` or `--auto`, `--out PREFIX --json PREFIX.json` there would: the
// sprite files and the JSON of the cuts go into the sprite folder, all or none. A prefix that is
// not letters and digits, names longer than the menu's 8 characters, a name the sprite folder
// has, or a picture sprconv cannot cut changes nothing. Returns the message for the page.
std::string CutSheet(const UploadFolders& folders, const std::string& picture, const SheetCut& cut);
