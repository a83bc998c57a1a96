#include "cutter/run_command.h"

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/error.h"
#include "platform/shell.h"

namespace {

constexpr size_t kLongestCommandLine = 124;
constexpr std::string_view kComspecEntry = "COMSPEC=";
// The interpreter of a host that has no DOS command interpreter.
constexpr const char* kHostShell = "/bin/sh";

}  // namespace

void RunCommand(Machine& m, std::string_view command_line) {
  if (command_line.size() > kLongestCommandLine) throw Failure(kIllegalFunctionCall);
  std::string line(command_line);
  std::string interpreter = kHostShell;
  std::vector<std::string> arguments = {"-c", line};
  for (const std::string& entry : m.environment) {
    if (entry.starts_with(kComspecEntry)) {
      interpreter = dos::ResolvePath(std::string_view(entry).substr(kComspecEntry.size()));
      arguments = {"/C", line};
      break;
    }
  }
  m.Trace("run " + line);
  switch (RunHostProgram(interpreter, arguments, m.environment)) {
    case StartResult::kFinished:
      // A host command never changes our display mode, so the screen and the text cursor
      // stay as they were.
      return;
    case StartResult::kNoMemory:
      throw Failure(kOutOfMemory);
    case StartResult::kNotStartable:
      throw Failure(kIllegalFunctionCall);
  }
}
