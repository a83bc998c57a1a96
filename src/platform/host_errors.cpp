/*
 * Puts host failures into DOS terms: ErrorOf translates the errno of a call that failed, while
 * Refusal judges a file from its stat result.
 */
#include "platform/host_errors.h"

#include <cerrno>

#include "platform/dos_error.h"
#include "platform/host_path.h"

namespace dos {
namespace {

// A missing file is 2, but 3 when the folder it should be in is missing too.
Error MissingError(const std::string& host_path) {
  std::string parent = ParentOf(host_path);
  // A bare name lies in the current folder; stat on an empty path would fail and report the path
  // as missing.
  if (parent.empty()) return Error::kFileNotFound;
  struct stat st;
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return Error::kPathNotFound;
  return Error::kFileNotFound;
}

}  // namespace

Error ErrorOf(int host_errno, const std::string& host_path) {
  switch (host_errno) {
    case ENOENT:
      // ENOENT does not tell which part is missing: for "a/b" without a folder "a" the answer is
      // kPathNotFound, otherwise kFileNotFound.
      return MissingError(host_path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return Error::kPathNotFound;
    case EMFILE:
    case ENFILE:
    case ENOSPC:
    case EDQUOT:
      return Error::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
      return Error::kAccessDenied;
    case EBADF:
      return Error::kInvalidHandle;
    case EROFS:
      return Error::kWriteProtected;
    case ENXIO:
    case ENODEV:
      return Error::kDriveNotReady;
    default:
      // An errno of 0 lands here too, so callers must test for success first.
      return Error::kGeneralFailure;
  }
}

Error Refusal(const struct stat& st, bool for_writing) {
  if (S_ISDIR(st.st_mode)) return Error::kAccessDenied;
  if (for_writing && (st.st_mode & S_IWUSR) == 0) return Error::kAccessDenied;
  return Error::kOk;
}

}  // namespace dos
