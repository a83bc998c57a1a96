// Maps arbitrary keydown names (the key's, then after a zero byte the position's; the first
// byte holds the modifiers) as the page does: at most one key goes into the buffer, and only for
// a key the program takes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frontend/web/browser_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t split = std::min(text.find('\0'), text.size());
  const BrowserKey event = {.key = text.substr(0, split),
                            .code = text.substr(std::min(split + 1, text.size())),
                            .alt = (data[0] & 1) != 0,
                            .ctrl = (data[0] & 2) != 0,
                            .meta = (data[0] & 4) != 0,
                            .repeat = (data[0] & 8) != 0};
  Keyboard keyboard;
  const bool taken = PressBrowserKey(event, keyboard);
  const bool pressed = keyboard.Take().has_value();
  if (!keyboard.Empty() || keyboard.presses() > 1 || (!taken && keyboard.presses() != 0) ||
      (pressed && !taken)) {
    std::abort();
  }
  return 0;
}
