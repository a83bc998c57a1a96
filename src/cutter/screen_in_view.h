#pragma once

#include <string_view>

// What the cutter waits in, as it tells the front ends through Machine::screen_in_view, so that
// their help can speak of the keys of that screen and type a picture's name for the user.
namespace screen_in_view {
constexpr std::string_view kSciPictureName = "menu: SCI picture";
constexpr std::string_view kPaletteName = "menu: palette file";
constexpr std::string_view kImageName = "menu: screen image file";
constexpr std::string_view kWorkspace = "workspace";
}  // namespace screen_in_view
