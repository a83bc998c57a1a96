#pragma once

#include <string_view>

// The DOS error numbers the file layer reports.
namespace dos {

enum Error : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kSharingViolation = 32,
  kLockViolation = 33,
  // Disk faults: 0x100 + the critical-error code (0 write-protected, 2 drive not ready, 12
  // general failure); the converter reports them as 150 + that code.
  kFaultBase = 0x100,
  kWriteProtected = kFaultBase + 0,
  kDriveNotReady = kFaultBase + 2,
  kGeneralFailure = kFaultBase + 12,
};

// What a DOS error number means, in words for a message ("no such folder").
std::string_view Describe(int error);

}  // namespace dos
