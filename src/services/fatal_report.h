#pragma once

#include <string_view>

#include "platform/machine.h"

// Ends the program on a failure that no recovery takes: the failure's text and `place` on a new
// line of the screen and on standard error, "Hit any key to return to system", a key, exit 255.
[[noreturn]] void FatalErrorReport(Machine& m, int code, std::string_view place);
