// Reads any text as a key script: it gives steps, each from a line of the text, in the text's
// order, up to its end or up to an error that names a line of the text at or after them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "frontend/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
  std::istringstream text(bytes);
  ScriptReader script(text);
  int previous = 1;
  for (Step step; script.Next(step);) {
    if (step.line < previous || step.line > lines) std::abort();
    previous = step.line;
  }
  const int line = script.error_line();
  if (line != 0 && (line < previous || line > lines)) std::abort();
  if ((line != 0) == script.error().empty()) std::abort();
  return 0;
}
