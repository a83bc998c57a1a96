#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "frontend/headless/script.h"

// Any text reads as steps up to its end or up to an error that names a line inside the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream text(std::string(reinterpret_cast<const char*>(data), size));
  ScriptReader script(text);
  for (Step step; script.Next(step);) {
    if (step.line < 1 || static_cast<size_t>(step.line) > size) __builtin_trap();
  }
  const int line = script.error_line();
  if (line < 0 || static_cast<size_t>(line) > size || (line != 0) == script.error().empty()) {
    __builtin_trap();
  }
  return 0;
}
