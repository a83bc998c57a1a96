#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vga.h"
#include "sprconv/files.h"
#include "sprconv/images.h"

// The installation's own picture files: the palette file (.PAL) and screen image file (.DAT)
// pair, and the SCI picture.

// Whether `path` names one of them by its extension: .SCI, or .PAL or .DAT for the pair.
bool IsScreenPictureName(const std::string& path);

// The files of the picture `path` names, read into `inputs`: the SCI picture or both files of
// the pair, or any other picture's one file.
void ReadPictureFiles(const std::string& path, Inputs& inputs);

// The picture as the cutter would show it, from its files' bytes in `inputs`: an SCI picture, or
// the pair named by either of its two files. Throws UserError naming the file for a missing,
// short or malformed one.
ScreenPicture ScreenPictureOf(const std::string& path, Inputs& inputs);

// The three files' bytes; the palette file holds ColourBytes of the picture's palette.
std::vector<uint8_t> ScreenImageBytes(const ScreenPicture& picture);
std::vector<uint8_t> SciPictureBytes(const ScreenPicture& picture);

// `path` without its extension (what follows the last dot of the file name), or with another.
std::string WithoutExtension(const std::string& path);
std::string WithExtension(const std::string& path, const std::string& extension);
