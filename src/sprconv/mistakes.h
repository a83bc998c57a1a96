#pragma once

#include <string>
#include <vector>

#include "sprconv/images.h"

// The natural mistakes a new user makes, which would otherwise pass in silence or with a
// message about something else.

// Warns on standard error, once for each reason, about written files the cutter cannot open:
// a file name longer than the 12 characters its fields hold, a name with a dot before its
// extension (the cutter takes the extension from the first dot), and a sprite file in a folder
// inside its SPRITES folder, which the cutter's S and L do not reach.
void WarnUnreachableNames(const std::vector<std::string>& paths);

// Refuses `import OUT PICTURE`: a picture name that is no file, and an out name that is one.
void CheckImportOrder(const std::string& picture, const std::string& out);

// Warns that an indexed picture's pixels use entries the panel draws in, in colours of their
// own, so that parts of the panel will not show.
void WarnHiddenPanel(const std::string& path, const ScreenPicture& picture);
