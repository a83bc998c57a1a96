#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The largest file a user may add.
constexpr size_t kLargestUpload = 1024 * 1024;

// Where the files a user gives the page go: DOS-style prefixes, as the settings file names them.
struct UploadFolders {
  std::string_view pictures;
  std::string_view sprites;
};

// Adds a file the user gave the page when it is one of the kinds the cutter loads: to the
// picture folder an SCI picture (named *.SCI), a palette file (named *.PAL, 768 bytes) or a
// screen image file (any other name, flag 0xFD and the data its header announces); to the sprite
// folder a sprite file (named *.SPR) that the L key loads. It is stored under a name the menu can
// type: at most 8 capital letters or digits from the file's own name, then .SCI, .PAL, .DAT or
// .SPR, with a number in place of its last characters where another file has that name. A file
// of another kind, over kLargestUpload, whose name has control characters or folders, or whose
// name is already one the menu types and that a file has, changes nothing. Returns the message
// for the page.
std::string AddUserFile(const UploadFolders& folders, std::string_view name,
                        std::span<const uint8_t> bytes);
