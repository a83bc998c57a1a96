#include "frontend/headless/headless.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "cutter/cutter.h"
#include "frontend/headless/script_host.h"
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

// The script is read twice: checked whole before the run, then as the run goes. One that cannot
// be read again from its start (a pipe) is held in memory.
std::unique_ptr<std::istream> OpenScript(const std::string& path) {
  auto file = std::make_unique<std::ifstream>(path, std::ios::binary);
  if (!*file) return nullptr;
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) return file;
  auto text = std::make_unique<std::stringstream>();
  *text << file->rdbuf();
  if (file->bad()) return nullptr;
  text->clear();
  return text;
}

}  // namespace

int RunHeadless(std::span<const std::string_view> args) {
  const std::optional<Options> options = ParseOptions(args);
  if (!options) {
    std::fputs(kUsage, stderr);
    return kBadScriptStatus;
  }
  const std::unique_ptr<std::istream> script = OpenScript(options->script_path);
  if (!script) {
    std::fprintf(stderr, "sprcut: cannot read the script %s\n", options->script_path.c_str());
    return kBadScriptStatus;
  }
  if (!CheckScript(*script)) return kBadScriptStatus;
  script->clear();
  script->seekg(0);
  std::ofstream trace;
  if (options->trace_path) {
    trace.open(*options->trace_path, std::ios::app);
    if (!trace) {
      std::fprintf(stderr, "sprcut: cannot open the trace %s\n", options->trace_path->c_str());
      return kBadScriptStatus;
    }
  }

  ScriptHost host(*script);
  Machine m(host);
  host.Attach(m);
  m.environment = HostEnvironment();
  if (trace.is_open()) m.trace = &trace;

  const int status = RunCutter(m, options->language);
  m.Trace("exit " + std::to_string(status));
  return status;
}
