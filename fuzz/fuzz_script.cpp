// Reads any text as a key script: it gives steps, each from a line of the text, in the text's
// order, up to its end or up to an error that names a line of the text at or after them. Every
// point the mouse moves to lies on the screen, and a drag's button goes down before it moves and
// comes up before another line's step.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>

#include "frontend/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  std::istringstream text(bytes);
  ScriptReader script(text);
  int previous = 1;
  int pressed_on_line = 0;  // the line of a drag whose button is down
  for (Step step; script.Next(step);) {
    if (step.line < previous || step.line > lines) std::abort();
    if (pressed_on_line != 0 && step.line != pressed_on_line) std::abort();
    previous = step.line;
    if (const auto* mouse = std::get_if<MouseStep>(&step.action)) {
      const bool on_screen =
          mouse->to.x >= 0 && mouse->to.x < 320 && mouse->to.y >= 0 && mouse->to.y < 200;
      if (mouse->moves && !on_screen) std::abort();
      if (mouse->press && !mouse->release) pressed_on_line = step.line;
      if (mouse->release) pressed_on_line = 0;
    }
  }
  const int line = script.error_line();
  if (line != 0 && (line < previous || line > lines)) std::abort();
  if ((line != 0) == script.error().empty()) std::abort();
  return 0;
}
