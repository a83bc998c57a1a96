#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/host.h"

// A host that nothing happens on: the loaders never wait or read keys.
struct StillHost : Host {
  int64_t NowUs() override { return 0; }
  void Idle(std::optional<int64_t>) override {}
  void WaitUntil(int64_t) override {}
};

// A folder of this process for the files that fuzz inputs are written to.
inline const std::string& FuzzFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/sprcut-fuzz-XXXXXX";
    return std::string(mkdtemp(pattern));
  }();
  return folder;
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
