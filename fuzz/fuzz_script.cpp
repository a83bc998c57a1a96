#include <cstddef>
#include <cstdint>
#include <string_view>

#include "frontend/headless/script.h"

// Any text is either a list of steps or an error naming a line inside the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ParsedScript script = ParseScript(text);
  if (script.error_line != 0 && (!script.steps.empty() || script.error.empty())) __builtin_trap();
  for (const Step& step : script.steps) {
    if (step.line < 1 || static_cast<size_t>(step.line) > size) __builtin_trap();
  }
  return 0;
}
