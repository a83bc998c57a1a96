// Lays out a demo installation of the cutter in the folder given: make_demo [--lang es|en] FOLDER.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "installation.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::puts("make_demo " SPRCUT_VERSION "\n" SPRCUT_LICENCE_LINE);
    return 0;
  }
  std::optional<Language> language = Language::kSpanish;
  const bool with_language = argc == 4 && std::string_view(argv[1]) == "--lang";
  if (with_language) language = LanguageNamed(argv[2]);
  if ((argc != 2 && !with_language) || !language) {
    std::fputs("usage: make_demo [--lang es|en] FOLDER | --version\n", stderr);
    return 2;
  }
  const char* folder = argv[argc - 1];
  try {
#ifdef __EMSCRIPTEN__
    // The page's installation: the page runs the converter inside itself.
    LayOutInstallation(folder, std::nullopt, *language);
#else
    // The converter is built beside this program.
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) self = fs::absolute(argv[0]);
    LayOutInstallation(folder, self.parent_path() / "pixra", *language);
#endif
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_demo: %s\n", error.what());
    return 1;
  }
  return 0;
}
