/*
 * Runs a command line to its end, either as a built-in inside this process or as a separate host
 * process. RunCommandLine splits the line into words, resolves the first to a path, compares it
 * with the built-ins and hands anything else to RunHostProgram. A program that cannot be started
 * is reported on standard error and still counts as finished, so lack of memory is the one failure
 * the caller sees.
 */
#include "platform/shell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/dos_files.h"

namespace {

std::vector<std::string> Words(std::string_view line) {
  // The cast keeps bytes above 127 inside words; as negative chars they would count as separators.
  // Quotes have no special meaning, so a quoted name with a space becomes two words.
  auto is_part = [](char c) { return static_cast<unsigned char>(c) > 32; };
  std::vector<std::string> words;
  size_t end = 0;
  while (true) {
    size_t start = end;
    while (start < line.size() && !is_part(line[start])) ++start;
    if (start == line.size()) return words;
    end = start;
    while (end < line.size() && is_part(line[end])) ++end;
    words.emplace_back(line.substr(start, end - start));
  }
}

// Whether output written to `descriptor` goes anywhere: it is open, and not for reading only.
bool TakesOutput(int descriptor) {
  // A closed descriptor makes fcntl return -1, which has to be ruled out before the access bits
  // mean anything.
  const int flags = fcntl(descriptor, F_GETFL);
  return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

}  // namespace

StartResult RunHostProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment) {
  // The pointers borrow the callers' strings, which must stay unchanged until the spawn returns.
  // Both arrays need a null pointer at the end.
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A standard error that cannot take the output must not keep the program from starting.
  if (TakesOutput(STDERR_FILENO)) {
    // The child's standard output goes where this process's standard error goes, keeping it off
    // this process's own standard output.
    posix_spawn_file_actions_adddup2(&actions, STDERR_FILENO, STDOUT_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t child = 0;
  int error = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (error == ENOMEM) return StartResult::kNoMemory;
  if (error != 0) return StartResult::kNotStartable;

  int status = 0;
  // A signal can interrupt the wait, and without the retry this would return while the child still
  // runs. The exit status is not examined, so a program that ends with an error also counts as
  // finished.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return StartResult::kFinished;
}

StartResult RunCommandLine(std::string_view line, const std::vector<std::string>& environment,
                           const std::vector<BuiltInProgram>& built_ins) {
  std::vector<std::string> words = Words(line);
  if (words.empty()) return StartResult::kFinished;
  // Without a folder the name stays relative, so it is looked for here and never on the PATH.
  std::string program = dos::ResolvePath(words.front());
  words.erase(words.begin());
  for (const BuiltInProgram& built_in : built_ins) {
    // Both sides are resolved the same way, so a built-in matches whatever letter case the command
    // was typed in.
    if (!dos::SameName(program, dos::ResolvePath(built_in.path))) continue;
    std::string arguments;
    // The words are joined again with single spaces, so "a   b" reaches the built-in as "a b".
    for (const std::string& word : words) {
      if (!arguments.empty()) arguments += ' ';
      arguments += word;
    }
    built_in.run(arguments);
    return StartResult::kFinished;
  }
  StartResult result = RunHostProgram(program, words, environment);
  if (result != StartResult::kNotStartable) return result;
  std::fprintf(stderr, "%s: cannot be started\n", program.c_str());
  return StartResult::kFinished;
}

std::vector<std::string> HostEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}
