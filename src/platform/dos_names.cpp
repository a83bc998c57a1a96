/*
 * Compares, checks and resolves DOS names for the host. ResolvePath and its variant share one walk
 * from left to right, in which each lookup gets the folder resolved so far. The walk itself never
 * touches the disk; only the lookup does.
 */
#include "platform/dos_names.h"

#include <cstring>

#include "platform/folder_index.h"
#include "platform/letter_case.h"

namespace dos {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsBadCharacter(unsigned char c) { return c < 32 || std::strchr("\"+,:;<=>[]|", c) != nullptr; }

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool IsValidName(std::string_view path) {
  for (char c : path) {
    if (IsBadCharacter(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string ResolvePath(std::string_view path) {
  return ResolvePathWith(path, [](const std::string& folder, std::string_view name) {
    return FindEntry(folder, name);
  });
}

std::string ResolvePathWith(std::string_view path, const EntryFinder& find) {
  const bool from_root = !path.empty() && IsSeparator(path[0]);
  std::string resolved(from_root ? 1 : 0, '/');
  size_t start = from_root ? 1 : 0;
  // Cleared at the first part the lookup does not find, after which the rest is copied unsearched.
  // With data on the host but nothing called new in it, DATA\new\A.TXT becomes data/new/A.TXT.
  bool folder_exists = true;
  // Equality lets an empty last part through, so a trailing separator survives as '/'.
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string part(path.substr(start, end - start));
    if (folder_exists && !part.empty() && part != "." && part != "..") {
      if (auto found = find(resolved, part)) {
        part = *found;
      } else {
        folder_exists = false;
      }
    }
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    resolved += part;
    if (end == path.size()) break;
    start = end + 1;
  }
  return resolved;
}

}  // namespace dos
