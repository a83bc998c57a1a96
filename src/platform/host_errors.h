#pragma once

#include <sys/stat.h>

#include <string>

// The host's failures as DOS reports them, for the units of the file layer.
namespace dos {

// The DOS error for a host errno from an operation on `host_path`.
int ErrorOf(int host_errno, const std::string& host_path);

// Whether an existing file may be opened as asked: a folder never, a read-only file (owner-write
// bit clear, whoever runs us) only for reading.
int Refusal(const struct stat& st, bool for_writing);

// The refusal to write over `host_path`, or the error of looking at it; kOk when it is missing.
int WriteRefusal(const std::string& host_path);

}  // namespace dos
