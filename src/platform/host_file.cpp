/*
 * Collects a file in chunks of up to 4096 bytes; an empty file gives an empty vector, not nullopt.
 */
#include "platform/host_file.h"

#include <cstdio>

std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& host_path) {
  std::FILE* file = std::fopen(host_path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  size_t done = 0;
  while ((done = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + done);
  }
  // fread returns 0 at the end and on error alike.
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}
