#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Finding a name in a folder whatever its letter case without reading the whole folder each time.
// A folder that had to be read is kept as an index of its names. The index is trusted while the
// folder's time stamps are those it was read with, and only once a later change is sure to move
// them; the program's own changes are applied to it instead of throwing it away.
namespace dos {

// The entry of `folder` (a host path; empty for the current folder) that DOS takes `name` for:
// `name` itself, else its upper-case spelling, else its lower-case one, else the first one the
// folder lists in another case. None when there is no such entry or the folder cannot be read.
std::optional<std::string> FindEntry(const std::string& folder, std::string_view name);

// FindEntry for a program that creates many files in one go and puts them in place together: a
// folder it has looked into is taken as it found it there, with the program's own changes since,
// instead of being read again after each of them. Another program's change that moves the
// folder's stamps still has it read anew; one that a change of the program's own leaves stamped
// as it was goes unseen by these lookups, as does any change made between a file's creation and
// its commit.
class FoldersAsFound {
 public:
  std::optional<std::string> FindEntry(const std::string& folder, std::string_view name);

 private:
  std::set<uint64_t> reads_;  // the reads of the folders' indexes that these lookups relied on
};

// The names in `folder` that begin with `prefix`: from its index where that holds the folder's
// names as its stamps now show them, else from a read of the folder, kept as its index. None when
// the folder cannot be read. An index may lack, or still hold, a name that another program added
// or removed within the clock's step of its stamps.
std::vector<std::string> NamesStartingWith(const std::string& folder, std::string_view prefix);

// Drops every folder's index, after a change made to the folders past this layer that their stamps
// may not show (where stamps are whole seconds, one made within the second of a read): each folder
// is read anew when next looked into.
void ForgetIndexes();

// Which folder an index belongs to and the time stamps it was read or last changed with.
struct FolderStamp {
  dev_t device;
  ino_t inode;
  timespec changed;   // the change time, which no program can set back
  timespec modified;  // the modification time
};

// A change that the program itself makes to a folder, applied to the folder's index. Made just
// before the change; Added and Removed are called once the change has succeeded.
class FolderChange {
 public:
  explicit FolderChange(const std::string& host_path);  // the folder that holds host_path
  void Added(const std::string& host_path);
  void Removed(const std::string& host_path);
  // `from` gone and `to` added, both in the folder.
  void Renamed(const std::string& from, const std::string& to);

 private:
  void Apply(const std::string* removed, const std::string* added);

  std::string folder_;
  // The stamps the index must still have for the change to be applied: anything else means that
  // someone else changed the folder too, and the index is left to be read anew.
  std::optional<FolderStamp> expected_;
};

// Whether any change to a folder made after its time stamp `stamp` was read is sure to give it
// another stamp; `before` is the coarse clock that file systems stamp with, read just before the
// stamp. A file system rounds stamps to its granularity, so until the clock is a step past the
// stamp a change may leave it as it is, even a stamp taken from a finer clock: a change that
// nobody has looked at since may be stamped with the latest stamp handed out.
bool IsSettled(timespec stamp, timespec before);

}  // namespace dos
