/*
 * Reads a run's inputs whole and writes its outputs through the DOS file layer, turning failures
 * into a UserError that begins with the file's name. Inputs keeps what it has read open beside the
 * bytes, and CheckOutputs compares existing outputs with those open files, so the inputs have to
 * be read before the outputs are checked. A single output is written to a replacement and
 * committed at once; OutputFiles gathers its files in a batch, which takes effect when its Commit
 * is called.
 */
#include "sprconv/files.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "platform/dos_files.h"
#include "platform/letter_case.h"
#include "sprconv/messages.h"

namespace {

// Far above any picture sprconv takes, and a bound on the memory a wrong file name can cost.
constexpr size_t kLargestInputBytes = size_t{512} << 20;

// With an error_code the lookup does not throw. A path that cannot be examined counts as no
// folder, so its failure shows up in the Open that follows, which has a DOS error to report.
bool IsFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(dos::ResolvePath(path), error);
}

dos::File OpenInputFile(const std::string& path) {
  if (!dos::IsValidName(path)) throw UserError(path + ": a name DOS does not accept");
  if (IsFolder(path)) throw UserError(path + ": a folder, not a file");
  dos::File file;
  if (dos::Error error = file.Open(path, dos::Access::kRead); error != dos::Error::kOk) {
    throw UserError(path + ": cannot open it (" + DosErrorText(error) + ")");
  }
  return file;
}

// One read into `buffer`; 0 at the end of the file.
size_t ReadSome(dos::File& file, const std::string& path, std::span<uint8_t> buffer) {
  size_t done = 0;
  if (dos::Error error = file.Read(buffer, done); error != dos::Error::kOk) {
    throw UserError(path + ": cannot read it (" + DosErrorText(error) + ")");
  }
  return done;
}

// Alike for the spellings of a name that SameName takes for one.
struct CaselessHash {
  // Only the hash is taken of the lower-cased copy; the set keeps the name as spelt.
  size_t operator()(std::string_view name) const {
    return std::hash<std::string>{}(dos::AsciiLower(name));
  }
};

// The set needs this to agree with CaselessHash: names equal here but hashed apart could both get
// in, and a repeated output would go unnoticed.
struct SameNameEqual {
  bool operator()(std::string_view a, std::string_view b) const { return dos::SameName(a, b); }
};

// Grows the result by what each read of up to 64 KiB gave, without asking for the file's size
// first. A short read is not taken for the end; only a read of 0 bytes is.
std::vector<uint8_t> ReadWhole(dos::File& file, const std::string& path) {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> chunk(size_t{1} << 16);
  while (const size_t done = ReadSome(file, path, chunk)) {
    // Tested before the insert, so `bytes` never passes the limit: exactly 512 MiB is accepted,
    // one byte more throws.
    if (bytes.size() + done > kLargestInputBytes) {
      throw UserError(path + ": larger than the " + std::to_string(kLargestInputBytes >> 20) +
                      " MiB sprconv reads");
    }
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(done));
  }
  if (bytes.empty()) throw UserError(path + ": the file is empty");
  return bytes;
}

// CheckOutputs for one output, but for the inputs; whether the output exists, as only then can it
// be an input too.
bool CheckedOutputExists(const std::string& path, bool force) {
  if (!dos::IsValidName(path)) throw UserError(path + ": a name DOS does not accept");
  std::error_code error;
  const std::filesystem::path host(dos::ResolvePath(path));
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing and needs --force. A plain missing name gives not_found, which is no failure here.
  const std::filesystem::file_type type = std::filesystem::symlink_status(host, error).type();
  // A name too long for the host, or in a folder that cannot be searched, is none that can be
  // written; without this it would pass for one that exists.
  if (type == std::filesystem::file_type::none) {
    throw UserError(path + ": cannot write it (" + error.message() + ")");
  }
  // is_directory follows the link, so a link to a folder is refused like the folder itself, with
  // or without `force`.
  if (type == std::filesystem::file_type::directory ||
      (type == std::filesystem::file_type::symlink && std::filesystem::is_directory(host, error))) {
    throw UserError(path + ": a folder is in the way");
  }
  const bool exists = type != std::filesystem::file_type::not_found;
  if (!force && exists) throw UserError(path + ": exists already; --force replaces it");
  return exists;
}

[[noreturn]] void ThrowWriteError(const std::string& path, dos::Error error) {
  throw UserError(path + ": cannot write it (" + DosErrorText(error) + ")");
}

void WriteAll(dos::File& file, const std::string& path, std::span<const uint8_t> bytes) {
  size_t done = 0;
  if (dos::Error error = file.Write(bytes, done); error != dos::Error::kOk)
    ThrowWriteError(path, error);
  // A write can report success and still have taken fewer bytes than it was given, so the count is
  // compared as well as the error.
  if (done < bytes.size()) throw UserError(path + ": cannot write it (the disk is full)");
}

// The span borrows the string's storage and must not outlive it; the callers here use it up within
// the call that holds the string.
std::span<const uint8_t> BytesOf(const std::string& text) {
  return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

}  // namespace

std::string DosErrorText(dos::Error error) { return std::string(dos::Describe(error)); }

void CheckNamedOnce(const std::vector<std::string>& paths) {
  std::unordered_set<std::string, CaselessHash, SameNameEqual> named;
  for (const std::string& path : paths) {
    std::string spelt = path;
    // A POSIX host takes a backslash for an ordinary character, so it is replaced before the path
    // is normalised: `out\.\a.gif` becomes `out/./a.gif` and then `out/a.gif`. The work is on the
    // text alone, so the outputs need not exist yet.
    std::replace(spelt.begin(), spelt.end(), '\\', '/');
    if (!named.insert(std::filesystem::path(spelt).lexically_normal().string()).second) {
      throw UserError(path + ": named twice");
    }
  }
}

// Looks the file up by its exact spelling, so `A.GIF` and `a.gif` get an entry each. An entry is
// added only once the whole read has succeeded; a read that throws leaves none behind.
const std::vector<uint8_t>& Inputs::Read(const std::string& path) {
  for (const Input& input : read_) {
    if (input.path == path) return input.bytes;
  }
  dos::File file = OpenInputFile(path);
  std::vector<uint8_t> bytes = ReadWhole(file, path);
  return read_.emplace_back(Input{path, std::move(file), std::move(bytes)}).bytes;
}

void Inputs::CheckIsNotRead(const std::string& output) const {
  for (const Input& input : read_) {
    if (input.file.SameFileAs(output)) {
      throw UserError(output + ": the same file as the input " + input.path +
                      "; sprconv does not write over what it reads");
    }
  }
}

void CheckOutputs(const std::vector<std::string>& paths, bool force, const Inputs& inputs) {
  for (const std::string& path : paths) {
    // Without `force` an existing name has thrown by now, so the comparison with the inputs runs
    // only for files that --force would replace.
    if (CheckedOutputExists(path, force)) inputs.CheckIsNotRead(path);
  }
}

void WriteOutputFile(const std::string& path, std::span<const uint8_t> bytes) {
  dos::File file;
  if (dos::Error error = file.CreateReplacement(path); error != dos::Error::kOk)
    ThrowWriteError(path, error);
  WriteAll(file, path, bytes);
  // Committed only after WriteAll has accepted the full count; a throw before this leaves the
  // target as it was.
  if (dos::Error error = file.Commit(); error != dos::Error::kOk) ThrowWriteError(path, error);
}

void WriteOutputFile(const std::string& path, const std::string& text) {
  WriteOutputFile(path, BytesOf(text));
}

void OutputFiles::Write(const std::string& path, std::span<const uint8_t> bytes) {
  dos::File file;
  if (dos::Error error = batch_.CreateReplacement(file, path); error != dos::Error::kOk)
    ThrowWriteError(path, error);
  WriteAll(file, path, bytes);
  // The finished file goes to the batch instead of being committed, so the target is not replaced
  // yet.
  if (dos::Error error = batch_.Add(file); error != dos::Error::kOk) ThrowWriteError(path, error);
}

void OutputFiles::Write(const std::string& path, const std::string& text) {
  Write(path, BytesOf(text));
}

void OutputFiles::Commit() {
  // Any file of the batch may be the one that failed, so the name for the message comes from the
  // batch.
  if (dos::Error error = batch_.Commit(); error != dos::Error::kOk)
    ThrowWriteError(batch_.failed_target(), error);
}
