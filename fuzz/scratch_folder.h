#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

// A folder of this process under the temporary folder, made the current folder on first use so
// that the files of an input are named without a folder (the fuzzer's own folders must then be
// given as absolute paths); removed with its files at the end.
inline void EnterScratchFolder() {
  struct Folder {
    Folder() {
      std::string pattern =
          (std::filesystem::temp_directory_path() / "sprcut-fuzz-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) std::abort();
      path = pattern;
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
  };
  static const Folder folder;
}

// Writes `bytes` as the file `name` of the scratch folder, replacing what it held.
inline void WriteInput(const char* name, std::span<const uint8_t> bytes) {
  EnterScratchFolder();
  int fd = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
      close(fd) != 0) {
    std::abort();
  }
}

// The whole of the file `name` of the scratch folder; empty when there is none.
inline std::vector<uint8_t> ReadOutput(const char* name) {
  std::vector<uint8_t> bytes;
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  uint8_t chunk[65536];
  for (ssize_t count; (count = read(fd, chunk, sizeof chunk)) > 0;) {
    bytes.insert(bytes.end(), chunk, chunk + count);
  }
  close(fd);
  return bytes;
}
