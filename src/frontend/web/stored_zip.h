#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A ZIP archive of files stored as they are, without compression, as the page builds one for
// download: every unzip reads it.
class StoredZip {
 public:
  void Add(const std::string& name, std::span<const uint8_t> bytes);
  void Add(const std::string& name, const std::string& text);
  // The whole archive: the entries, their central directory and its end record.
  std::vector<uint8_t> Finish() const;

 private:
  struct Entry {
    std::string name;
    uint32_t crc = 0;
    uint32_t size = 0;
    uint32_t offset = 0;
  };
  std::vector<uint8_t> data_;
  std::vector<Entry> entries_;
};
