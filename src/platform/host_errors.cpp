#include "platform/host_errors.h"

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/host_path.h"

namespace dos {
namespace {

// A missing file is 2, but 3 when the folder it should be in is missing too.
int MissingError(const std::string& host_path) {
  std::string parent = ParentOf(host_path);
  if (parent.empty()) return kFileNotFound;
  struct stat st;
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  return kFileNotFound;
}

}  // namespace

int ErrorOf(int host_errno, const std::string& host_path) {
  switch (host_errno) {
    case ENOENT:
      return MissingError(host_path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
    case ENOSPC:
    case EDQUOT:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case EROFS:
      return kWriteProtected;
    case ENXIO:
    case ENODEV:
      return kDriveNotReady;
    default:
      return kGeneralFailure;
  }
}

int Refusal(const struct stat& st, bool for_writing) {
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  if (for_writing && (st.st_mode & S_IWUSR) == 0) return kAccessDenied;
  return kOk;
}

int WriteRefusal(const std::string& host_path) {
  struct stat st;
  if (stat(host_path.c_str(), &st) != 0) return errno == ENOENT ? kOk : ErrorOf(errno, host_path);
  return Refusal(st, true);
}

}  // namespace dos
