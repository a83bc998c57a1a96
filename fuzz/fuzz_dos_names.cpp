// Gives arbitrary bytes as a DOS-style path to the file layer in a scratch folder of known files
// and folders whose names differ from the paths' in letter case:
// - a name is refused with 64 exactly when it holds a control character, a quotation mark or one
//   of + , : ; < = > [ ] |, by every kind of open, and nothing is created for it;
// - any other path opens what a walk over the known tree, letters compared without case, finds
//   (the file of that exact name where two differ only in case), or fails with the DOS error
//   that the walk predicts: 2 for a missing file, 3 for a missing folder, 5 for a folder.
#include <dirent.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/picture_files.h"
#include "platform/dos_files.h"
#include "platform/error.h"
#include "platform/file_channels.h"
#include "platform/still_host.h"
#include "scratch_folder.h"

namespace {

// The scratch tree; a name ending in '/' is a folder. Each file holds its own name.
constexpr std::string_view kTree[] = {"ruta.inf",        "DATA/",         "DATA/ICONO.DAT",
                                      "DATA/Princi.pal", "Sprites/",      "Sprites/A.SPR",
                                      "PICS/",           "PICS/nave.sci", "PICS/NAVE.SCI",
                                      "PICS/PIXRA",      "PICS/Sub/",     "PICS/Sub/x.dat"};

bool IsFolder(std::string_view entry) { return entry.ends_with('/'); }

std::string_view WithoutSlash(std::string_view entry) {
  return IsFolder(entry) ? entry.substr(0, entry.size() - 1) : entry;
}

void LayOutTree() {
  EnterScratchFolder();
  for (std::string_view entry : kTree) {
    const std::string name(WithoutSlash(entry));
    if (IsFolder(entry)) {
      std::filesystem::create_directory(name);
    } else {
      std::ofstream(name, std::ios::binary) << name;
    }
  }
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

bool IsBadName(std::string_view path) {
  for (unsigned char c : path) {
    if (c < 32 || std::strchr("\"+,:;<=>[]|", c) != nullptr) return true;
  }
  return false;
}

// What opening a path for reading gives, by a walk over the tree.
struct Prediction {
  dos::Error error = dos::Error::kOk;
  std::vector<std::string> files;  // the files it may open: one, or twins without an exact match
};

// The folder that holds an entry, as its own entry ("DATA/"), or "" for the top.
std::string_view ParentOf(std::string_view entry) {
  const std::string_view name = WithoutSlash(entry);
  const size_t slash = name.find_last_of('/');
  return slash == std::string_view::npos ? "" : name.substr(0, slash + 1);
}

// The entries of `folder` named `part` in any case; the exact one alone when there is one.
std::vector<std::string> Entries(std::string_view folder, std::string_view part) {
  std::vector<std::string> found;
  for (std::string_view entry : kTree) {
    const std::string_view last = WithoutSlash(entry).substr(ParentOf(entry).size());
    if (ParentOf(entry) != folder || !SameLetters(last, part)) continue;
    if (last == part) return {std::string(entry)};
    found.emplace_back(entry);
  }
  return found;
}

// None where the path leaves the tree (from the root, or above the top with "..") or holds a part
// longer than a host name may be.
std::optional<Prediction> Predict(std::string_view path) {
  if (path.empty()) return Prediction{dos::Error::kFileNotFound, {}};
  if (path[0] == '/' || path[0] == '\\') return std::nullopt;
  std::vector<std::string_view> parts;
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find_first_of("/\\", start), path.size());
    parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  const bool folder_asked = parts.back().empty();  // a trailing separator
  std::vector<std::string> current = {""};         // a folder with '/', or a file
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    const bool last = i + 1 == parts.size() || (i + 2 == parts.size() && folder_asked);
    if (part.size() > 255) return std::nullopt;
    if (part.empty() && i + 1 < parts.size()) continue;  // a doubled separator
    if (part.empty()) break;
    const std::string at = current.front();
    if (!at.empty() && !IsFolder(at)) return Prediction{dos::Error::kPathNotFound, {}};
    if (part == ".") continue;
    if (part == "..") {
      if (at.empty()) return std::nullopt;
      current = {std::string(ParentOf(at))};
      continue;
    }
    current = Entries(at, part);
    if (current.empty()) {
      return Prediction{
          last && !folder_asked ? dos::Error::kFileNotFound : dos::Error::kPathNotFound, {}};
    }
  }
  const std::string& at = current.front();
  if (at.empty() || IsFolder(at)) return Prediction{dos::Error::kAccessDenied, {}};
  if (folder_asked) return Prediction{dos::Error::kPathNotFound, {}};
  return Prediction{dos::Error::kOk, current};
}

int16_t ChannelCode(dos::Error dos_error) {
  switch (dos_error) {
    case dos::Error::kOk:
      return 0;
    case dos::Error::kAccessDenied:
      return kPathFileAccessError;
    case dos::Error::kPathNotFound:
      return kPathNotFound;
    default:
      return kFileNotFound;
  }
}

template <typename Open>
int16_t CodeOf(Open open) {
  try {
    open();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

size_t EntryCount(const char* folder) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) std::abort();
  size_t count = 0;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

// Whether every folder of the tree holds just its own entries.
bool TreeUnchanged() {
  std::vector<std::string_view> folders = {""};
  for (std::string_view entry : kTree) {
    if (IsFolder(entry)) folders.push_back(entry);
  }
  for (std::string_view folder : folders) {
    size_t expected = 2;  // "." and ".."
    for (std::string_view entry : kTree) expected += ParentOf(entry) == folder ? 1 : 0;
    if (EntryCount(folder.empty() ? "." : std::string(folder).c_str()) != expected) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  LayOutTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path(reinterpret_cast<const char*>(data), size);
  const bool bad = IsBadName(path);
  if (dos::IsValidName(path) == bad) std::abort();
  const std::optional<Prediction> prediction = Predict(path);
  FileChannels channels;

  if (bad) {
    // Only names that stay in the tree are given to the opens that create.
    if (!prediction) return 0;
    static StillHost host;
    static Machine m(host);
    if (CodeOf([&] { channels.OpenForInput(1, path); }) != kBadFileName ||
        CodeOf([&] { channels.OpenRecord(2, path); }) != kBadFileName ||
        CodeOf([&] { channels.OpenForOutput(3, path); }) != kBadFileName ||
        CodeOf([&] { LoadScreenImage(m, path); }) != kBadFileName || !TreeUnchanged()) {
      std::abort();
    }
    return 0;
  }
  if (!prediction) return 0;

  dos::File file;
  if (file.Open(path, dos::Access::kRead) != prediction->error) std::abort();
  if (prediction->error == dos::Error::kOk) {
    uint8_t contents[64] = {};
    size_t done = 0;
    if (file.Read(contents, done) != dos::Error::kOk) std::abort();
    const std::string name(reinterpret_cast<const char*>(contents), done);
    if (std::find(prediction->files.begin(), prediction->files.end(), name) ==
        prediction->files.end()) {
      std::abort();
    }
  }
  if (CodeOf([&] { channels.OpenForInput(1, path); }) != ChannelCode(prediction->error)) {
    std::abort();
  }
  return 0;
}
