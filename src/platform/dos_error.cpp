#include "platform/dos_error.h"

namespace dos {

std::string_view Describe(int error) {
  switch (error) {
    case kOk:
      return "no error";
    case kFileNotFound:
      return "no such file";
    case kPathNotFound:
      return "no such folder";
    case kTooManyOpenFiles:
      return "too many open files, or the disk is full";
    case kAccessDenied:
      return "access denied";
    case kInvalidHandle:
      return "the file is not open";
    case kSharingViolation:
      return "another program is using the file";
    case kLockViolation:
      return "another program has locked the file";
    case kWriteProtected:
      return "the disk is write-protected";
    case kDriveNotReady:
      return "the drive is not ready";
    case kGeneralFailure:
      return "the disk failed";
    default:
      return "an unknown failure";
  }
}

}  // namespace dos
