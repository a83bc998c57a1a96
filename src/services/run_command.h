#pragma once

#include <string_view>

#include "platform/machine.h"

// Runs a command line through the command interpreter (the COMSPEC entry of the machine's
// environment, started with "/C" and the line; without one, the host's own) and waits for it.
// Fails with 5 for a line longer than 124 characters or an interpreter that cannot be started,
// 7 when memory is short; the command's own failure is not ours. The screen stays as it was.
void RunCommand(Machine& m, std::string_view command_line);
