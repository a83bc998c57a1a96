// The window front end as a module of its own: sprcut loads it only when a window is asked for,
// so that a headless run never loads the display and sound libraries.
#include <string_view>
#include <vector>

#include "frontend/sdl/window.h"

extern "C" int SprcutRunWindow(int argc, const char* const* argv) {
  const std::vector<std::string_view> args(argv, argv + argc);
  return RunWindow(args);
}
