// Lays out a demo installation of the cutter: make_demo [--force] [--lang es|en] FOLDER.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "installation.h"

namespace fs = std::filesystem;

namespace {

// Printed to stdout with status 0. The one-line usage for a bad command is a separate string in
// main, so a new option has to be added to both.
constexpr const char* kHelp =
    "Usage: make_demo [--force] [--lang es|en] FOLDER\n"
    "\n"
    "Lays out an installation of the cutter in FOLDER, made where it is missing: ruta.inf, the\n"
    "cutter's resources in DATA/, SPRITES/ for the sprites it saves, and in PICS/ the converter\n"
    "PIXRA with sample pictures to cut. Then start sprcut in FOLDER. An installed make_demo\n"
    "copies the demo installation in share/sprcut/demo beside its bin/ folder.\n"
    "\n"
    "  --force       lay out the program's files again in a folder that is an installation\n"
    "                already; the sprites, the user's own pictures and sample pictures that\n"
    "                are there (perhaps edited) stay as they are\n"
    "  --lang es|en  the menu screens in Spanish (the default) or English\n"
    "  -h, --help    this text\n"
    "  --version     the version and the licence\n"
    "\n"
    "Exit status: 0 when the installation is laid out, 1 when it cannot be (FOLDER is an\n"
    "installation already and --force is not given, or a file cannot be read or written),\n"
    "2 for a bad option.\n";

struct Options {
  fs::path folder;
  bool force = false;
  Language language = Language::kSpanish;
};

// Walks the arguments once and gives nullopt for an unknown option, an unknown language, a second
// folder or no folder at all. Options may stand before or after the folder, and a repeated --lang
// takes the last value.
std::optional<Options> ParseOptions(const std::vector<std::string_view>& args) {
  Options options;
  bool has_folder = false;
  for (auto arg = args.begin(); arg != args.end(); ++arg) {
    if (*arg == "--force") {
      options.force = true;
    } else if (*arg == "--lang" && arg + 1 != args.end()) {
      // The iterator steps onto the value here, so the loop does not see it as a folder. A --lang
      // in last place fails the test above, begins with "-" and so ends in the nullopt branch.
      const std::optional<Language> language = LanguageNamed(*++arg);
      if (!language) return std::nullopt;
      options.language = *language;
    } else if (!arg->starts_with("-") && !has_folder) {
      options.folder = *arg;
      has_folder = true;
    } else {
      return std::nullopt;
    }
  }
  if (!has_folder) return std::nullopt;
  return options;
}

// Each name brings its own leading space, so the callers' formats put none after the colon and an
// empty list prints nothing.
std::string NameList(const std::vector<fs::path>& names) {
  std::string list;
  for (const fs::path& name : names) {
    list += ' ';
    list += name.generic_string();
  }
  return list;
}

void Report(const fs::path& folder, const LayOutResult& result) {
  std::printf("make_demo: laid out the installation in %s\n  wrote:%s\n", folder.c_str(),
              NameList(result.written).c_str());
  if (!result.kept.empty()) {
    std::printf("  kept as they were:%s\n", NameList(result.kept).c_str());
  }
  std::printf("Start sprcut in %s to cut sprites.\n", folder.c_str());
}

// Chooses between copying a ready-made demo and laying one out afresh. Failures are not handled
// here; exceptions pass to main.
LayOutResult LayOut(const Options& options, [[maybe_unused]] const char* program) {
#ifdef __EMSCRIPTEN__
  // The page's installation: the page runs the converter inside itself.
  return LayOutInstallation(options.folder, std::nullopt, options.language);
#else
  // The converter is beside this program, and an installed one has the Spanish demo in share/;
  // other menu screens are drawn.
  std::error_code error;
  // On Linux this link names the running executable even when it was started through PATH, where
  // argv[0] may hold no folder. Elsewhere the read fails and argv[0] is resolved against the
  // current folder.
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) self = fs::absolute(program);
  const fs::path bin = self.parent_path();
  // For a program in /usr/bin this gives /usr/share/sprcut/demo; the ".." is folded in the text of
  // the path, without asking the file system.
  const fs::path demo = (bin / "../share/sprcut/demo").lexically_normal();
  // The error_code overload returns false instead of throwing, so a demo that is missing or cannot
  // be examined leads to the layout below.
  if (options.language == Language::kSpanish && fs::exists(demo, error))
    return CopyInstallation(demo, options.folder, bin / "pixra");
  return LayOutInstallation(options.folder, bin / "pixra", options.language);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // Help and version are looked for before parsing, so they work without a folder and even beside
  // an invalid option.
  for (const std::string_view arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::puts("make_demo " SPRCUT_VERSION "\n" SPRCUT_LICENCE_LINE);
      return 0;
    }
  }
  const std::optional<Options> options = ParseOptions(args);
  if (!options) {
    std::fputs("Usage: make_demo [--force] [--lang es|en] FOLDER (make_demo --help says more)\n",
               stderr);
    return 2;
  }
  try {
    // This test comes before anything is written, so a refusal leaves the folder as it was.
    if (IsInstallation(options->folder) && !options->force) {
      std::fprintf(stderr,
                   "make_demo: %s is an installation already; nothing changed. --force lays out "
                   "the program's files again and keeps the sprites and pictures there\n",
                   options->folder.c_str());
      return 1;
    }
    // LayOut finishes before Report prints, so an exception from it leaves no success message,
    // only the error below and status 1.
    Report(options->folder, LayOut(*options, argv[0]));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_demo: %s\n", error.what());
    return 1;
  }
  return 0;
}
