/*
 * Builds a ZIP archive in memory. Each Add appends a local header, the name and the bytes to the
 * data, and remembers the checksum, size and offset; Finish repeats these in a central directory
 * behind a copy of the data. Finish leaves the object unchanged, so more files can be added and
 * the archive built again.
 */
#include "frontend/web/stored_zip.h"

#include "sprconv/crc32.h"

namespace {

void Append16(std::vector<uint8_t>& bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}
void Append32(std::vector<uint8_t>& bytes, uint32_t value) {
  Append16(bytes, value & 0xFFFF);
  Append16(bytes, value >> 16);
}

// What the local header and the central directory's record share, from the version needed on:
// version 1.0, no flags, stored, a DOS time of 1980-01-01 00:00, the check and both sizes.
void AppendCommon(std::vector<uint8_t>& bytes, uint32_t crc, uint32_t size, size_t name_size) {
  constexpr uint32_t kVersion = 10;
  // A DOS date has the day in its low five bits, the month from bit 5 and the years since 1980
  // from bit 9, so January 1 is 32 + 1 = 33.
  constexpr uint32_t kFirstDay = (1 << 5) | 1;
  for (const uint32_t value : {kVersion, 0U, 0U, 0U, kFirstDay}) Append16(bytes, value);
  Append32(bytes, crc);
  Append32(bytes, size);
  Append32(bytes, size);
  Append16(bytes, static_cast<uint32_t>(name_size));
  Append16(bytes, 0);  // no extra field
}

}  // namespace

void StoredZip::Add(const std::string& name, std::span<const uint8_t> bytes) {
  // The offset is taken before anything is appended, so it leads to this entry's local header.
  const Entry entry{name, Crc32(bytes), static_cast<uint32_t>(bytes.size()),
                    static_cast<uint32_t>(data_.size())};
  Append32(data_, 0x04034B50);
  AppendCommon(data_, entry.crc, entry.size, name.size());
  data_.insert(data_.end(), name.begin(), name.end());
  data_.insert(data_.end(), bytes.begin(), bytes.end());
  entries_.push_back(entry);
}

void StoredZip::Add(const std::string& name, const std::string& text) {
  Add(name, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::vector<uint8_t> StoredZip::Finish() const {
  std::vector<uint8_t> zip = data_;
  const auto directory_at = static_cast<uint32_t>(zip.size());
  for (const Entry& entry : entries_) {
    Append32(zip, 0x02014B50);
    Append16(zip, 10);  // made by version 1.0
    AppendCommon(zip, entry.crc, entry.size, entry.name.size());
    for (int i = 0; i < 3; ++i) Append16(zip, 0);  // comment, disk, internal attributes
    Append32(zip, 0);                              // external attributes
    Append32(zip, entry.offset);
    zip.insert(zip.end(), entry.name.begin(), entry.name.end());
  }
  // Measured before the end record is appended, which is not part of the directory.
  const auto directory_size = static_cast<uint32_t>(zip.size()) - directory_at;
  Append32(zip, 0x06054B50);
  Append16(zip, 0);
  Append16(zip, 0);
  // The count goes in twice, for this disk and for the whole archive, which are the same in a
  // single-part archive.
  Append16(zip, static_cast<uint32_t>(entries_.size()));
  Append16(zip, static_cast<uint32_t>(entries_.size()));
  Append32(zip, directory_size);
  Append32(zip, directory_at);
  Append16(zip, 0);  // no comment
  return zip;
}
