#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "frontend/headless/headless.h"
#ifdef SPRCUT_WITH_SDL
#include "frontend/sdl/window.h"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (std::find(args.begin(), args.end(), "--headless") != args.end()) return RunHeadless(args);
#ifdef SPRCUT_WITH_SDL
  return RunWindow(args);
#else
  std::fputs("sprcut: built without the window front end; run it with --headless --script FILE\n",
             stderr);
  return 2;
#endif
}
