#include "frontend/headless/headless.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "cutter/cutter.h"
#include "frontend/headless/script_host.h"
#include "platform/dos_files.h"
#include "platform/shell.h"

namespace {

constexpr const char* kUsage =
    "usage: sprcut --headless --script FILE [--trace FILE] [--lang es|en]\n";

struct Options {
  std::string script_path;
  std::optional<std::string> trace_path;
  Language language = Language::kSpanish;
};

std::optional<Options> ParseOptions(std::span<const std::string_view> args) {
  Options options;
  bool have_script = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--headless") continue;
    const bool has_value = i + 1 < args.size();
    if (args[i] == "--script" && has_value) {
      options.script_path = args[++i];
      have_script = true;
    } else if (args[i] == "--trace" && has_value) {
      options.trace_path = std::string(args[++i]);
    } else if (args[i] == "--lang" && has_value) {
      const std::optional<Language> language = LanguageNamed(args[++i]);
      if (!language) return std::nullopt;
      options.language = *language;
    } else {
      return std::nullopt;
    }
  }
  if (!have_script) return std::nullopt;
  return options;
}

// A named pipe or a device as the script may never end, or never begin: only a plain file is
// taken. It is read twice, checked whole before the run and then as the run goes. Null, with a
// message, when it cannot be read.
std::unique_ptr<std::istream> OpenScriptFile(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    std::fprintf(stderr, "sprcut: the script %s is not a plain file (- reads standard input)\n",
                 path.c_str());
    return nullptr;
  }
  auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*file) {
    std::fprintf(stderr, "sprcut: cannot read the script %s\n", path.c_str());
    return nullptr;
  }
  return file;
}

// The trace is a record of the run, read once it is over: a plain file, or /dev/null for none.
// A named pipe would hold the run up until a reader came, and a device would lose the lines,
// so neither is taken, as no output of the programs is. False, with a message, when the trace
// cannot be opened.
bool OpenTrace(const std::string& path, std::ofstream& trace) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !dos::IsNullDevice(st)) {
    std::fprintf(stderr, "sprcut: the trace %s is neither a plain file nor /dev/null\n",
                 path.c_str());
    return false;
  }
  trace.open(path, std::ios::app);
  if (!trace) {
    std::fprintf(stderr, "sprcut: cannot open the trace %s\n", path.c_str());
    return false;
  }
  // Each line goes out as it is written, so that a failed write shows at once.
  trace << std::unitbuf;
  return true;
}

}  // namespace

int RunHeadless(std::span<const std::string_view> args) {
  const std::optional<Options> options = ParseOptions(args);
  if (!options) {
    std::fputs(kUsage, stderr);
    return kBadScriptStatus;
  }
  std::unique_ptr<std::istream> script_file;
  if (options->script_path != "-") {
    script_file = OpenScriptFile(options->script_path);
    if (!script_file || !CheckScript(*script_file)) return kBadScriptStatus;
    script_file->clear();
    script_file->seekg(0);
  }
  // Standard input is read a line at a time as the run goes, so that a program can feed the
  // steps while the run lasts; a bad line there ends the run when it comes.
  std::istream& script = script_file ? *script_file : std::cin;
  std::ofstream trace;
  if (options->trace_path && !OpenTrace(*options->trace_path, trace)) return kBadScriptStatus;

  ScriptHost host(script);
  Machine m(host);
  host.Attach(m);
  m.environment = HostEnvironment();
  if (trace.is_open()) m.trace = &trace;

  const int status = RunCutter(m, options->language);
  m.Trace("exit " + std::to_string(status));
  if (trace.is_open() && !trace) {
    std::fprintf(stderr, "sprcut: cannot write the trace %s\n", options->trace_path->c_str());
    return kBadScriptStatus;
  }
  return status;
}
