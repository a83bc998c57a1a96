#pragma once

#include <string_view>

#include "platform/fault_seam.h"

// Faults planted in the DOS file layer, for tests to reach the failures a healthy disk never
// gives.
namespace dos {

// Makes the nth open (or create), read, write, close, rename or link from now on fail as if the
// host had reported `host_errno`.
void InjectFault(Fault fault);
void ClearFaults();
// The same from a text "op:nth:errno-name", e.g. "write:2:ENOSPC"; false when it is malformed.
bool InjectFaultFromText(std::string_view text);
// Reads the SPRCUT_DOS_FAULT environment variable, if set; false when it is malformed.
bool InjectFaultFromEnvironment();

}  // namespace dos
