#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/dos_error.h"

// The host's failures as DOS reports them, for the units of the file layer.
namespace dos {

// The DOS error for a host errno from an operation on `host_path`.
Error ErrorOf(int host_errno, const std::string& host_path);

// Whether an existing file may be opened as asked: a folder never, a read-only file (owner-write
// bit clear, whoever runs us) only for reading.
Error Refusal(const struct stat& st, bool for_writing);

}  // namespace dos
