#pragma once

#include <string_view>

// The DOS errors the file layer reports.
namespace dos {

// Disk faults are numbered 0x100 + the critical-error code (0 write-protected, 2 drive not
// ready, 12 general failure); the converter reports them as 150 + that code.
constexpr int kFaultBase = 0x100;

enum class Error : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kSharingViolation = 32,
  kLockViolation = 33,
  kWriteProtected = kFaultBase + 0,
  kDriveNotReady = kFaultBase + 2,
  kGeneralFailure = kFaultBase + 12,
};

// The DOS error number, as programs show it.
constexpr int Number(Error error) { return static_cast<int>(error); }
constexpr bool IsDiskFault(Error error) { return Number(error) >= kFaultBase; }

// What a DOS error means, in words for a message ("no such folder").
std::string_view Describe(Error error);

}  // namespace dos
