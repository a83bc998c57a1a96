#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

// The cutter's codes for a DOS error of opening a file only to read it (53 for any failure not
// otherwise named), and of a read or write (57 for a disk fault, 75 otherwise). Shared with
// the loaders that open their files without a channel.
int16_t ReadingOpenCode(dos::Error dos_error);
int16_t TransferCode(dos::Error dos_error);

// The cutter's numbered file channels 1 to 6, each holding one open file for the length of one
// operation. Failures throw Failure with the cutter's codes (64 for a bad name, and the codes
// that each kind of open maps the DOS errors to).
class FileChannels {
 public:
  static constexpr int kCount = 6;
  static constexpr size_t kReadAhead = 64 * 1024;

  // Read only, others may read but not write: 53 missing (and any other failure), 76 no such
  // folder, 67 too many files, 70 locked, 75 access refused.
  void OpenForInput(int channel, std::string_view path);
  // Record access for reading and writing, falling back to write-only then read-only; a
  // missing file is created empty. 76 no such folder, 67 too many files, 70 locked, 75 other.
  void OpenRecord(int channel, std::string_view path);
  // A new file for writing, put in place of the named one only by CommitOutput.
  void OpenForOutput(int channel, std::string_view path);
  void CommitOutput(int channel);

  // One read request at the current position; returns how many bytes arrived.
  size_t Read(int channel, std::span<uint8_t> buffer);
  // The next bytes of a file read as a sequence, fetched in one request of up to kReadAhead
  // bytes; empty at its physical end. They stay valid until the channel is used again.
  std::span<const uint8_t> ReadAhead(int channel);
  // Writes all of `data` or fails (61 disk full, 57 device fault, 75 refused).
  void Write(int channel, std::span<const uint8_t> data);

  // Closing a channel that holds no file does nothing.
  void Close(int channel);
  void CloseAll();
  bool IsOpen(int channel) const;

 private:
  struct Channel {
    dos::File file;
    std::vector<uint8_t> read_ahead;  // kept from one file to the next
  };
  Channel& At(int channel);
  // The channel, failing with 54 when it holds no file.
  Channel& WithFile(int channel);
  // The channel with nothing open on it, ready for `path`; a bad name fails first.
  Channel& ReadyFor(int channel, std::string_view path);
  std::array<Channel, kCount> channels_;
};
