/*
 * Maps each named DOS error to a short phrase for messages; the views refer to string literals, so
 * they stay valid for the whole run.
 */
#include "platform/dos_error.h"

namespace dos {

std::string_view Describe(Error error) {
  switch (error) {
    case Error::kOk:
      return "no error";
    case Error::kFileNotFound:
      return "no such file";
    case Error::kPathNotFound:
      return "no such folder";
    case Error::kTooManyOpenFiles:
      return "too many open files, or the disk is full";
    case Error::kAccessDenied:
      return "access denied";
    case Error::kInvalidHandle:
      return "the file is not open";
    case Error::kSharingViolation:
      return "another program is using the file";
    case Error::kLockViolation:
      return "another program has locked the file";
    case Error::kWriteProtected:
      return "the disk is write-protected";
    case Error::kDriveNotReady:
      return "the drive is not ready";
    case Error::kGeneralFailure:
      return "the disk failed";
    // Error can hold numbers without a name, such as 0x101, and those end here.
    default:
      return "an unknown failure";
  }
}

}  // namespace dos
