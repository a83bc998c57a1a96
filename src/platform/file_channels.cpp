/*
 * Keeps numbered channels over dos::File and turns its returned errors into thrown Failure codes.
 * The opening calls pass through ReadyFor, which checks the name and empties the channel;
 * transfers then go through WithFile, which insists on an open file. Output opened as a
 * replacement needs CommitOutput before Close to reach its target.
 */
#include "platform/file_channels.h"

#include "platform/error.h"

namespace {

// How the cutter reports a failed open of a file it means to write (or create).
int16_t WritingOpenCode(dos::Error dos_error) {
  switch (dos_error) {
    case dos::Error::kPathNotFound:
      return kPathNotFound;
    case dos::Error::kTooManyOpenFiles:
      return kTooManyFiles;
    case dos::Error::kSharingViolation:
    case dos::Error::kLockViolation:
      return kPermissionDenied;
    default:
      return kPathFileAccessError;
  }
}

}  // namespace

// Access denied needs its own case, since the default here means a missing file, while the default
// for writing means refused access.
int16_t ReadingOpenCode(dos::Error dos_error) {
  switch (dos_error) {
    case dos::Error::kAccessDenied:
      return kPathFileAccessError;
    case dos::Error::kPathNotFound:
    case dos::Error::kTooManyOpenFiles:
    case dos::Error::kSharingViolation:
    case dos::Error::kLockViolation:
      return WritingOpenCode(dos_error);
    default:
      return kFileNotFound;
  }
}

int16_t TransferCode(dos::Error dos_error) {
  return dos::IsDiskFault(dos_error) ? kDeviceIoError : kPathFileAccessError;
}

// Channel 1 is element 0. The range check comes before the subtraction is used, so a bad number
// fails with 54 instead of indexing outside the array.
FileChannels::Channel& FileChannels::At(int channel) {
  if (channel < 1 || channel > kCount) throw Failure(kBadFileMode);
  return channels_[channel - 1];
}

FileChannels::Channel& FileChannels::WithFile(int channel) {
  Channel& slot = At(channel);
  if (!slot.file.is_open()) throw Failure(kBadFileMode);
  return slot;
}

// The name is checked before Close, so a bad one leaves the file already on the channel open.
// Closing that earlier file can itself throw, and then the new one is not opened.
FileChannels::Channel& FileChannels::ReadyFor(int channel, std::string_view path) {
  if (!dos::IsValidName(path)) throw Failure(kBadFileName);
  Channel& slot = At(channel);
  Close(channel);
  return slot;
}

void FileChannels::OpenForInput(int channel, std::string_view path) {
  Channel& slot = ReadyFor(channel, path);
  if (dos::Error error = slot.file.Open(path, dos::Access::kRead); error != dos::Error::kOk)
    throw Failure(ReadingOpenCode(error));
}

void FileChannels::OpenRecord(int channel, std::string_view path) {
  Channel& slot = ReadyFor(channel, path);
  // Writing may be refused by the file or by its medium.
  dos::Error error = dos::Error::kAccessDenied;
  // Only a refusal moves on to the next access. A missing file ends the loop at the first try with
  // kFileNotFound, which leads to Create below, and a sharing violation is reported at once.
  for (dos::Access access : {dos::Access::kReadWrite, dos::Access::kWrite, dos::Access::kRead}) {
    error = slot.file.Open(path, access);
    if (error != dos::Error::kAccessDenied && error != dos::Error::kWriteProtected) break;
  }
  if (error == dos::Error::kFileNotFound) error = slot.file.Create(path);
  if (error != dos::Error::kOk) throw Failure(WritingOpenCode(error));
}

void FileChannels::OpenForOutput(int channel, std::string_view path) {
  Channel& slot = ReadyFor(channel, path);
  if (dos::Error error = slot.file.CreateReplacement(path); error != dos::Error::kOk)
    throw Failure(WritingOpenCode(error));
}

// Uses At, not WithFile, so a channel without a file is left to File::Commit to judge.
void FileChannels::CommitOutput(int channel) {
  Channel& slot = At(channel);
  if (dos::Error error = slot.file.Commit(); error != dos::Error::kOk)
    throw Failure(TransferCode(error));
}

size_t FileChannels::Read(int channel, std::span<uint8_t> buffer) {
  Channel& slot = WithFile(channel);
  size_t done = 0;
  if (dos::Error error = slot.file.Read(buffer, done); error != dos::Error::kOk)
    throw Failure(TransferCode(error));
  return done;
}

// The buffer gets its full size on first use and keeps it. The result views only the part just
// filled: 100 bytes read give a span of 100, and the next ReadAhead on this channel overwrites
// them.
std::span<const uint8_t> FileChannels::ReadAhead(int channel) {
  Channel& slot = WithFile(channel);
  if (slot.read_ahead.empty()) slot.read_ahead.resize(kReadAhead);
  size_t done = 0;
  if (dos::Error error = slot.file.Read(slot.read_ahead, done); error != dos::Error::kOk)
    throw Failure(TransferCode(error));
  return std::span(slot.read_ahead).first(done);
}

void FileChannels::Write(int channel, std::span<const uint8_t> data) {
  Channel& slot = WithFile(channel);
  size_t done = 0;
  if (dos::Error error = slot.file.Write(data, done); error != dos::Error::kOk)
    throw Failure(TransferCode(error));
  // A short write comes back without an error, so the count must be checked: 300 of 512 bytes
  // written means a full disk, code 61.
  if (done < data.size()) throw Failure(kDiskFull);
}

void FileChannels::Close(int channel) {
  Channel& slot = At(channel);
  if (dos::Error error = slot.file.Close(); error != dos::Error::kOk)
    throw Failure(TransferCode(error));
}

// A failure does not stop the loop, so later channels are still closed. If channel 2 fails with 57
// and channel 5 with 75, 57 is thrown at the end.
void FileChannels::CloseAll() {
  int16_t first_failure = 0;
  for (int channel = 1; channel <= kCount; ++channel) {
    try {
      Close(channel);
    } catch (const Failure& failure) {
      if (first_failure == 0) first_failure = failure.code();
    }
  }
  if (first_failure != 0) throw Failure(first_failure);
}

// Answers false for a number out of range, where At would throw.
bool FileChannels::IsOpen(int channel) const {
  return channel >= 1 && channel <= kCount && channels_[channel - 1].file.is_open();
}
