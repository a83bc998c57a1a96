#pragma once

#include <signal.h>
#include <sys/types.h>

#include <string>

// The files the layer writes beside their targets before it puts them in place. Each is named
// after the process, guarded from the moment it exists: an ending signal (SIGINT, SIGTERM,
// SIGHUP) that would end the program removes it first, or, once it is being put in place, puts
// back what its target was.
namespace dos {

// Holds the ending signals back from this thread while it lives.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
  ~EndingSignalsHeld();

 private:
  sigset_t before_;
};

// A new, empty temporary in `folder` for `target`, created with `mode` (less the umask) and
// guarded before an ending signal can come in between; with `lock`, it holds a lock that tells
// the sweep of another run that its writer lives. Sets `path` and `fd`; 0 or the host errno.
int CreateTemporary(const std::string& folder, const std::string& target, mode_t mode, bool lock,
                    std::string& path, int& fd);

// A temporary name in `folder` that nothing has now, for a replaced file kept until the
// replacement is through.
std::string TemporaryName(const std::string& folder);

// Marks a guarded temporary as being put in place of its target, whose file is kept under
// `kept` (empty when there was none) until the replacement is through: an ending signal then
// puts the target back. Only while an EndingSignalsHeld lives.
void MarkPlacing(const std::string& temporary, const std::string& kept);

// Ends the guard of a temporary that is gone or in place; only while an EndingSignalsHeld lives.
void ReleaseTemporary(const std::string& temporary);
// Removes a guarded temporary that is not to be put in place, and ends its guard.
void DiscardTemporary(const std::string& temporary);

// Removes a file of the program's own; its folder's index follows.
void RemoveOwnFile(const std::string& host_path);
// Renames a file of the program's own within its folder, whose index follows; 0 or the host
// errno.
int RenameOwnFile(const std::string& from, const std::string& to);
// Gives a file a second name in its folder, whose index follows; 0 or the host errno.
int LinkOwnFile(const std::string& from, const std::string& to);

// Removes from `folder` the temporaries of runs that are gone: those whose process does not
// exist here and of which no temporary is locked.
void RemoveStaleTemporaries(const std::string& folder);

}  // namespace dos
