/*
 * Builds the text of the key card as plain lines and draws nothing itself. HelpCardKeys picks the
 * fixed blocks by the screen's name, and HelpCardLines adds the picture names, wrapped to the
 * card's width, and a closing line. The fixed texts are not wrapped, so they must fit the width as
 * written.
 */
#include "cutter/help_card.h"

#include "cutter/screen_in_view.h"

namespace {

constexpr std::string_view kMenuKeys[] = {
    "PICTURE MENU",
    " Type a picture's name, then Enter.",
    " , (comma) switches to a palette",
    "   and screen image pair, and back.",
    " Esc ends the program.",
};

constexpr std::string_view kWorkspaceKeys[] = {
    "WORKSPACE",
    " Arrows move the frame by V pixels;",
    " V / v or the wheel: V up / down.",
    " Click or drag on the picture: the",
    "   frame's centre follows the mouse.",
    " S saves, L loads a sprite; Esc asks",
    "   whether to leave.",
};

constexpr std::string_view kPosition[] = {
    "X, Y: THE FRAME'S PLACE",
    " The preview's top-left pixel is the",
    "   picture's (X + 8, Y + 7).",
};

// The rows the screen has room for between the border's rows.
constexpr size_t kRowsInside = 23;

}  // namespace

std::vector<std::string> HelpCardKeys(std::string_view screen) {
  const bool workspace = screen == screen_in_view::kWorkspace;
  std::vector<std::string> lines;
  if (!workspace) lines.assign(std::begin(kMenuKeys), std::end(kMenuKeys));
  if (workspace || screen.empty()) {
    lines.insert(lines.end(), std::begin(kWorkspaceKeys), std::end(kWorkspaceKeys));
  }
  lines.insert(lines.end(), std::begin(kPosition), std::end(kPosition));
  return lines;
}

std::vector<std::string> HelpCardLines(std::string_view screen,
                                       const std::vector<std::string>& pictures) {
  std::vector<std::string> lines = HelpCardKeys(screen);
  lines.emplace_back("PICTURES");
  std::string line;
  for (const std::string& picture : pictures) {
    // The 1 is the blank put before each name. Four names of 8 characters fill 36 columns; a fifth
    // would make 45, over 38, and starts a new line.
    if (!line.empty() && line.size() + 1 + picture.size() > kHelpCardColumns) {
      lines.push_back(line);
      line.clear();
    }
    line += ' ';
    line.append(picture, 0, kHelpCardColumns - 1);
  }
  if (pictures.empty()) line = " none in the picture folder";
  lines.push_back(line);
  // Leaves row 23 for the closing line. With both key blocks, 16 lines come before the names, so
  // at most 6 lines of names remain.
  if (lines.size() > kRowsInside - 1) lines.resize(kRowsInside - 1);
  lines.emplace_back("Any key or click closes this card.");
  return lines;
}
