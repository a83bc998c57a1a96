#pragma once

#include <string>
#include <string_view>
#include <vector>

// The widest line of the card: it is drawn in the 8 x 8 font over the 40-column screen, inside a
// border one cell wide.
constexpr int kHelpCardColumns = 38;

// The keys and the mouse of the screen in view (a screen_in_view name; both the menu's and the
// workspace's before the program names one), and what the panel's X and Y mean. Lines of at most
// kHelpCardColumns characters; a line that starts with a blank belongs to the heading above it.
std::vector<std::string> HelpCardKeys(std::string_view screen);

// The key card that F1 shows over the window: HelpCardKeys, then the `pictures` that the menu
// can open, cut short to fit the screen.
std::vector<std::string> HelpCardLines(std::string_view screen,
                                       const std::vector<std::string>& pictures);
