#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The largest picture a user may add to the picture folder.
constexpr size_t kLargestUpload = 1024 * 1024;

// Adds a file the user gave the page to the picture folder (a DOS-style prefix, as the settings
// file names it) when it is one of the kinds the picture menu loads: an SCI picture (named
// *.SCI), a palette file (named *.PAL, 768 bytes) or a screen image file (any other name, flag
// 0xFD and the data its header announces). A file of another kind, one over kLargestUpload, or
// a name the cutter cannot type or the file layer refuses changes nothing. A file of the same
// name in any letter case is replaced. Returns the message for the page.
std::string AddPicture(std::string_view picture_folder, std::string_view name,
                       std::span<const uint8_t> bytes);
