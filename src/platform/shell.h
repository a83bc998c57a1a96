#pragma once

#include <string>
#include <string_view>
#include <vector>

// How starting a host program went. Its exit status is not reported: the programs that run
// commands learn of a failed command only from the files it leaves.
enum class StartResult { kFinished, kNoMemory, kNotStartable };

// Runs the host program at `program` with `arguments` after its own name and exactly the
// `environment` entries ("NAME=value"), and waits for it to end. What it prints goes to our
// standard error, where the user sees it beside our own messages, or to /dev/null when our
// standard error is closed or open for reading only.
StartResult RunHostProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment);

// A program that runs inside this process, for a host that has no processes (a page). It gets
// the words after its name, joined by blanks; as with a host program, how it ended is not
// reported.
struct BuiltInProgram {
  std::string path;  // the DOS-style path that a command line names it by
  void (*run)(std::string_view arguments);
};

// The command interpreter of a host that has none of the DOS kind. Words are runs of characters
// above 32; the first names the program, found as a DOS-style name (any letter case, either
// separator, a name without a folder in the current one), and the others are its arguments. No
// shell reads the line, so a character of a folder or file name never means more than itself.
// A program that cannot be started is the command's failure, told on standard error, not ours.
// A program of `built_ins` runs in place of any host program of its name.
StartResult RunCommandLine(std::string_view line, const std::vector<std::string>& environment,
                           const std::vector<BuiltInProgram>& built_ins);

// The environment this process was started with, the entries that a machine hands on to the
// commands it runs.
std::vector<std::string> HostEnvironment();
