#include "services/run_command.h"

#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/error.h"
#include "platform/shell.h"

namespace {

constexpr size_t kLongestCommandLine = 124;
constexpr std::string_view kComspecEntry = "COMSPEC=";

// The named interpreter, started with "/C" and the line; without one, the host's own.
StartResult StartInterpreter(const Machine& m, const std::string& line) {
  const std::vector<std::string>& environment = m.environment;
  for (const std::string& entry : environment) {
    if (entry.starts_with(kComspecEntry)) {
      std::string interpreter =
          dos::ResolvePath(std::string_view(entry).substr(kComspecEntry.size()));
      return RunHostProgram(interpreter, {"/C", line}, environment);
    }
  }
  return RunCommandLine(line, environment, m.built_in_programs);
}

}  // namespace

void RunCommand(Machine& m, std::string_view command_line) {
  if (command_line.size() > kLongestCommandLine) throw Failure(kIllegalFunctionCall);
  std::string line(command_line);
  m.Trace("run " + line);
  switch (StartInterpreter(m, line)) {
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
