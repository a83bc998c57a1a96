#include <span>

#include "formats/picture_file_bytes.h"
#include "formats/picture_files.h"
#include "platform/dos_files.h"
#include "platform/error.h"

void LoadScreenImage(Machine& m, std::string_view path) {
  if (!dos::IsValidName(path)) throw Failure(kBadFileName);
  dos::File file;  // closed however the load ends
  if (dos::Error error = file.Open(path, dos::Access::kRead); error != dos::Error::kOk)
    throw Failure(ReadingOpenCode(error));

  std::array<uint8_t, kScreenImageHeaderBytes> header{};
  size_t done = 0;
  if (dos::Error error = file.Read(header, done); error != dos::Error::kOk) {
    throw Failure(TransferCode(error));
  }

  // A length word can never pass the end of the 64 KiB segment, which the memory spans.
  const size_t length = ScreenImageDataLength(std::span(header).first(done));
  static_assert(0xFFFF <= Vga::kSegmentBytes);
  if (dos::Error error = file.Read(std::span(m.vga.memory).first(length), done);
      error != dos::Error::kOk) {
    throw Failure(TransferCode(error));
  }
  if (done < length) throw Failure(kBadFileMode);
  if (dos::Error error = file.Close(); error != dos::Error::kOk) throw Failure(TransferCode(error));
}
