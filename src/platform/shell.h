#pragma once

#include <string>
#include <vector>

// How starting a host program went. Its exit status is not reported: the programs that run
// commands learn of a failed command only from the files it leaves.
enum class StartResult { kFinished, kNoMemory, kNotStartable };

// Runs the host program at `program` with `arguments` after its own name and exactly the
// `environment` entries ("NAME=value"), and waits for it to end. What it prints goes to our
// standard error, where the user sees it beside our own messages.
StartResult RunHostProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment);
