// Reads arbitrary bytes as a "ruta.inf": the reading ends in three values or in a Failure with 62
// (too few values) or 64 (a value longer than any folder name).
#include <cstdint>
#include <cstdlib>
#include <span>

#include "cutter/folder_settings.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    if (ReadInfValues(std::span(data, size), 3).size() != 3) std::abort();
  } catch (const Failure& failure) {
    if (failure.code() != kInputPastEndOfFile && failure.code() != kBadFileName) std::abort();
  }
  return 0;
}
