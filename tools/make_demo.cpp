// Lays out a demo installation of the cutter in the folder given: make_demo FOLDER.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "installation.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_demo FOLDER | --version\n", stderr);
    return 2;
  }
  if (std::string_view(argv[1]) == "--version") {
    std::puts("make_demo " SPRCUT_VERSION "\n" SPRCUT_LICENCE_LINE);
    return 0;
  }
  try {
#ifdef __EMSCRIPTEN__
    // The page's installation: the page runs the converter inside itself.
    LayOutInstallation(argv[1], std::nullopt);
#else
    // The converter is built beside this program.
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) self = fs::absolute(argv[0]);
    LayOutInstallation(argv[1], self.parent_path() / "pixra");
#endif
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_demo: %s\n", error.what());
    return 1;
  }
  return 0;
}
