// What the page's help panel asks of the program: the screen in view, its keys, and the pictures
// the menu can open.
#include <emscripten.h>

#include <string>
#include <vector>

#include "cutter/help_card.h"
#include "cutter/menu_pictures.h"
#include "frontend/web/page/page_host.h"
#include "platform/machine.h"

namespace {

// Each line ended by a line feed, as the page's script splits it.
const char* Lines(const std::vector<std::string>& lines) {
  static std::string text;
  text.clear();
  for (const std::string& line : lines) text.append(line).append("\n");
  return text.c_str();
}

std::string_view ScreenInView() {
  const Machine* m = PageHost::RunningMachine();
  return m == nullptr ? std::string_view() : m->screen_in_view;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* SprcutScreenInView() {
  static std::string screen;
  screen = ScreenInView();
  return screen.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* SprcutHelpKeys() { return Lines(HelpCardKeys(ScreenInView())); }

EMSCRIPTEN_KEEPALIVE const char* SprcutMenuPictures() { return Lines(MenuPictures()); }

}  // extern "C"
