/*
 * Maps a numeric error code to the fixed message that the fatal report prints. Each text is a
 * string literal, so the returned view stays valid for the whole run.
 */
#include "platform/error.h"

std::string_view ErrorText(int code) {
  switch (code) {
    case kIllegalFunctionCall:
      return "Illegal function call";
    case kOverflow:
      return "Overflow";
    case kOutOfMemory:
      return "Out of memory";
    case kSubscriptOutOfRange:
      return "Subscript out of range";
    case kNoResume:
      return "No RESUME";
    case kFileNotFound:
      return "File not found";
    case kBadFileMode:
      return "Bad file mode";
    case kDeviceIoError:
      return "Device I/O Error";
    case kDiskFull:
      return "Disk full";
    case kInputPastEndOfFile:
      return "Input past end of file";
    case kBadFileName:
      return "Bad file name";
    case kTooManyFiles:
      return "Too many files";
    case kPermissionDenied:
      return "Permission denied";
    case kPathFileAccessError:
      return "Path/File access error";
    case kPathNotFound:
      return "Path not found";
    // The parameter is a plain int, so a value outside the enum, such as 0 or 8, lands here and
    // still gets a text.
    default:
      return "Unprintable error";
  }
}
