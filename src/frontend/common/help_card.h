#pragma once

#include <string>
#include <vector>

// The widest line of the card: it is drawn in the 8 x 8 font over the 40-column screen, inside a
// border one cell wide.
constexpr int kHelpCardColumns = 38;

// The key card that F1 shows over the window: the keys and the mouse of the picture menu and of
// the workspace, what the panel's X and Y mean, and the `pictures` that the menu can open.
// Lines of at most kHelpCardColumns characters, short enough together to fit the screen.
std::vector<std::string> HelpCardLines(const std::vector<std::string>& pictures);
