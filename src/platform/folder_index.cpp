#include "platform/folder_index.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/dos_files.h"
#include "platform/host_path.h"
#include "platform/letter_case.h"

namespace dos {
namespace {

// The same for every spelling of a name (FNV-1a over the lower-case letters).
struct FoldedHash {
  size_t operator()(const std::string& name) const {
    uint64_t hash = 14695981039346656037u;
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(AsciiLower(c))) * 1099511628211u;
    return static_cast<size_t>(hash);
  }
};

struct SameNameEqual {
  bool operator()(const std::string& a, const std::string& b) const { return SameName(a, b); }
};

// Every name of a folder, each with its place in the folder's listing; the spellings of one DOS
// name are kept together.
using Names = std::unordered_multimap<std::string, uint32_t, FoldedHash, SameNameEqual>;
// Where the program's own new names go: after everything the listing gave.
constexpr uint32_t kListedLast = std::numeric_limits<uint32_t>::max();

struct Index {
  FolderStamp stamp;
  // Whether a change after `stamp` is sure to move it; if not, the index may lack a change made
  // within the stamp's step and answers only what can be checked.
  bool settled;
  uint64_t read;  // which read of a folder gave the names, counted from 1
  Names names;
};

using FolderKey = std::pair<dev_t, ino_t>;
// One cache for the process, as the folders it holds are the process's: every part of the
// programs opens files through the layer without a handle to pass around, and a folder read for
// one of them serves all while its stamps hold.
std::map<FolderKey, Index> indexes;
uint64_t reads_made = 0;

FolderKey KeyOf(const FolderStamp& stamp) { return {stamp.device, stamp.inode}; }

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameStamp(const FolderStamp& a, const FolderStamp& b) {
  return KeyOf(a) == KeyOf(b) && SameTime(a.changed, b.changed) && SameTime(a.modified, b.modified);
}

int64_t Nanoseconds(const timespec& time) {
  return static_cast<int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// The coarsest step a stamp with these nanoseconds may have been rounded to: the power of ten
// they are a multiple of, and two seconds for whole seconds (the coarsest disks keep).
int64_t Granularity(long nanoseconds) {
  if (nanoseconds == 0) return 2'000'000'000;
  int64_t step = 1;
  while (nanoseconds % (step * 10) == 0) step *= 10;
  return step;
}

FolderStamp StampOf(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_ctim, st.st_mtim};
}

std::optional<FolderStamp> StampOf(const std::string& folder) {
  struct stat st;
  if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return std::nullopt;
  }
  return StampOf(st);
}

timespec CoarseNow() {
  timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

// Whether a change after `stamp` was read is sure to move it; `before` is the clock just before.
bool Settled(const FolderStamp& stamp, timespec before) {
  const timespec& newest =
      Nanoseconds(stamp.changed) < Nanoseconds(stamp.modified) ? stamp.modified : stamp.changed;
  return IsSettled(newest, before);
}

bool Exists(const std::string& host_path) {
  struct stat st;
  return lstat(host_path.c_str(), &st) == 0;
}

// The index of `folder` if it holds the folder's names as the stamps now show them.
Index* CurrentIndex(const std::string& folder) {
  std::optional<FolderStamp> stamp = StampOf(folder);
  if (!stamp) return nullptr;
  auto found = indexes.find(KeyOf(*stamp));
  if (found == indexes.end() || !SameStamp(found->second.stamp, *stamp)) return nullptr;
  return &found->second;
}

// Reads `folder` whole into its index; none when it cannot be read to the end.
Index* ReadFolder(const std::string& folder) {
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return nullptr;
  timespec before = CoarseNow();
  struct stat st;
  if (fstat(dirfd(dir), &st) != 0) {
    closedir(dir);
    return nullptr;
  }
  // Stamped before the names are read: a change the listing misses moves the stamp.
  Index index{StampOf(st), Settled(StampOf(st), before), ++reads_made, {}};
  // Sized from the folder's size, of which common file systems give a name at least this many
  // bytes, so that the table is not rebuilt again and again as the names come.
  constexpr off_t kLeastBytesAName = 16;
  index.names.reserve(static_cast<size_t>(st.st_size / kLeastBytesAName));
  uint32_t place = 0;
  dirent* entry;
  do {
    errno = 0;
    entry = readdir(dir);
    if (entry != nullptr) index.names.emplace(entry->d_name, place++);
  } while (entry != nullptr);
  bool complete = errno == 0;
  closedir(dir);
  if (!complete) return nullptr;
  FolderKey key = KeyOf(index.stamp);
  return &indexes.insert_or_assign(key, std::move(index)).first->second;
}

// The spelling of `name` in `names` that DOS takes, in the order FindEntry gives.
std::optional<std::string> Choose(const Names& names, std::string_view name) {
  auto [first, last] = names.equal_range(std::string(name));
  std::string upper = AsciiUpper(name);
  std::string lower = AsciiLower(name);
  auto rank = [&](const std::string& spelling) {
    return spelling == name ? 0 : spelling == upper ? 1 : spelling == lower ? 2 : 3;
  };
  auto best = last;
  for (auto it = first; it != last; ++it) {
    if (best == last ||
        std::pair(rank(it->first), it->second) < std::pair(rank(best->first), best->second)) {
      best = it;
    }
  }
  if (best == last) return std::nullopt;
  return best->first;
}

}  // namespace

std::optional<std::string> FindEntry(const std::string& folder, std::string_view name) {
  std::string exact(name);
  if (Exists(JoinPath(folder, exact))) return exact;
  Index* index = indexes.empty() ? nullptr : CurrentIndex(folder);
  if (index != nullptr && index->settled) return Choose(index->names, name);
  for (const std::string& spelling : {AsciiUpper(name), AsciiLower(name)}) {
    if (spelling != exact && Exists(JoinPath(folder, spelling))) return spelling;
  }
  if (index != nullptr) {
    std::optional<std::string> found = Choose(index->names, name);
    if (found && Exists(JoinPath(folder, *found))) return found;
  }
  index = ReadFolder(folder);
  if (index == nullptr) return std::nullopt;
  return Choose(index->names, name);
}

std::optional<std::string> FoldersAsFound::FindEntry(const std::string& folder,
                                                     std::string_view name) {
  const Index* index = indexes.empty() ? nullptr : CurrentIndex(folder);
  if (index != nullptr && reads_.contains(index->read)) return Choose(index->names, name);
  const uint64_t reads_before = reads_made;
  std::optional<std::string> found = dos::FindEntry(folder, name);
  // Relied on from now on only where it holds the folder as it is: read just now, or settled.
  index = indexes.empty() ? nullptr : CurrentIndex(folder);
  if (index != nullptr && (index->read > reads_before || index->settled)) {
    reads_.insert(index->read);
  }
  return found;
}

std::vector<std::string> NamesStartingWith(const std::string& folder, std::string_view prefix) {
  Index* index = indexes.empty() ? nullptr : CurrentIndex(folder);
  if (index == nullptr) index = ReadFolder(folder);
  std::vector<std::string> names;
  if (index == nullptr) return names;
  for (const auto& [name, place] : index->names) {
    if (name.starts_with(prefix)) names.push_back(name);
  }
  return names;
}

void ForgetIndexes() { indexes.clear(); }

FolderChange::FolderChange(const std::string& host_path) : folder_(ParentOf(host_path)) {
  if (!indexes.empty()) expected_ = StampOf(folder_);
}

void FolderChange::Added(const std::string& host_path) { Apply(nullptr, &host_path); }

void FolderChange::Removed(const std::string& host_path) { Apply(&host_path, nullptr); }

void FolderChange::Renamed(const std::string& from, const std::string& to) { Apply(&from, &to); }

void FolderChange::Apply(const std::string* removed, const std::string* added) {
  if (!expected_) return;
  auto found = indexes.find(KeyOf(*expected_));
  if (found == indexes.end() || !SameStamp(found->second.stamp, *expected_)) return;
  Index& index = found->second;
  timespec before = CoarseNow();
  std::optional<FolderStamp> stamp = StampOf(folder_);
  if (!stamp || KeyOf(*stamp) != found->first) {
    indexes.erase(found);
    expected_.reset();
    return;
  }
  auto spelled = [&](const std::string& name) {
    auto [first, last] = index.names.equal_range(name);
    auto entry = std::find_if(first, last, [&](const auto& entry) { return entry.first == name; });
    return std::pair(entry, entry != last);
  };
  if (removed != nullptr) {
    auto [entry, listed] = spelled(NameOf(*removed));
    if (listed) index.names.erase(entry);
  }
  if (added != nullptr) {
    std::string name = NameOf(*added);
    if (!spelled(name).second) index.names.emplace(std::move(name), kListedLast);
  }
  index.stamp = *stamp;
  index.settled = index.settled && Settled(*stamp, before);
  expected_ = stamp;
}

bool IsSettled(timespec stamp, timespec before) {
  return Nanoseconds(before) >= Nanoseconds(stamp) + Granularity(stamp.tv_nsec);
}

}  // namespace dos
