#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/still_host.h"

// A host that nothing happens on: the loaders never wait or read keys.
// A folder of this process for the files that fuzz inputs are written to, removed at its end.
inline const std::string& FuzzFolder() {
  struct Folder {
    Folder() {
      char pattern[] = "/tmp/sprcut-fuzz-XXXXXX";
      if (mkdtemp(pattern) == nullptr) std::abort();
      path = pattern;
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
  };
  static const Folder folder;
  return folder.path;
}

// Writes the input to `name` in the fuzz folder and returns the file's path.
inline std::string WriteInput(const std::string& name, const uint8_t* data, size_t size) {
  std::string path = FuzzFolder() + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0) {
    std::abort();
  }
  return path;
}
