#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

// The cutter's error codes. A failing operation throws Failure with one of them; only the two
// continuation points (menu start, top of the workspace loop) and the fatal error report catch it.
enum ErrorCode : int16_t {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kNoResume = 19,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kDeviceIoError = 57,
  kDiskFull = 61,
  kInputPastEndOfFile = 62,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kPermissionDenied = 70,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

class Failure : public std::exception {
 public:
  explicit Failure(int16_t code) : code_(code) {}
  int16_t code() const { return code_; }
  const char* what() const noexcept override { return "cutter failure"; }

 private:
  int16_t code_;
};

// The text the fatal error report prints for a code ("Unprintable error" for unknown ones).
std::string_view ErrorText(int code);

// Thrown to end the program (EndProgram, the fatal error report, a closed window, a used-up
// script); caught only by the front end that started the program.
class ProgramEnd : public std::exception {
 public:
  explicit ProgramEnd(int status) : status_(status) {}
  int status() const { return status_; }
  const char* what() const noexcept override { return "program end"; }

 private:
  int status_;
};
