#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "frontend/web/picture_conversion.h"
#include "sprconv/fitting.h"
#include "sprconv/import.h"

// The largest file a user may add; a picture in today's formats may be larger.
constexpr size_t kLargestUpload = 1024 * 1024;
constexpr size_t kLargestPictureUpload = 16 * 1024 * 1024;

// Where the files a user gives the page go: DOS-style prefixes, as the settings file names them.
struct UploadFolders {
  std::string_view pictures;
  std::string_view sprites;
};

// How the pictures in today's formats that the user adds next are brought in, as sprconv import
// does with --fit and --dither, and --palette for a palette file of the picture folder (none:
// their own colours).
struct PictureChoices {
  Fit fit = Fit::kCrop;
  bool dither = false;
  std::string palette;
};

// The pair sprconv import makes of the picture in today's formats that the file `name` holds,
// with `options`; throws UserError naming the file where it cannot be decoded or sprconv refuses
// it. In the page the picture program converts it, which loads on the first picture added.
using PictureConverter = std::function<PicturePair(
    const std::string& name, std::span<const uint8_t> bytes, const ImportOptions& options)>;

// Adds a file the user gave the page when it is one of the kinds the cutter loads: to the
// picture folder an SCI picture (named *.SCI), a palette file (named *.PAL, 768 bytes) or a
// screen image file (any other name, flag 0xFD and the data its header announces); to the sprite
// folder a sprite file (named *.SPR) that the L key loads. It is stored under a name the menu can
// type: at most 8 capital letters or digits from the file's own name, then .SCI, .PAL, .DAT or
// .SPR, with a number in place of its last characters where another file has that name. A
// picture in today's formats (PageDecoderOf) becomes the pair sprconv import makes of it with
// `choices`, stored as NAME.PAL and NAME.DAT, both free. A file of another kind, over
// kLargestUpload (a picture over kLargestPictureUpload), whose name has control characters or
// folders, or whose name is already one the menu types and that a file has, a picture that cannot
// be decoded or that sprconv refuses, changes nothing. Returns the message for the page.
std::string AddUserFile(const UploadFolders& folders, std::string_view name,
                        std::span<const uint8_t> bytes, const PictureChoices& choices = {},
                        const PictureConverter& convert = ConvertInProcess);
