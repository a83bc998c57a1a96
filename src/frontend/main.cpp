#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/headless/headless.h"

namespace {

// The folder this program was started from, where the window module lies beside it.
std::string ProgramFolder() {
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0) return ".";
  path.resize(static_cast<size_t>(length));
  return path.substr(0, path.find_last_of('/'));
}

int RunWindowModule(int argc, char** argv) {
  const std::string path = ProgramFolder() + "/sprcut_window.so";
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  using Entry = int (*)(int, const char* const*);
  const auto run =
      module != nullptr ? reinterpret_cast<Entry>(dlsym(module, "SprcutRunWindow")) : nullptr;
  if (run == nullptr) {
    std::fprintf(stderr, "sprcut: cannot open the window front end (%s); run it with --headless\n",
                 dlerror());
    return 2;
  }
  return run(argc - 1, argv + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (std::find(args.begin(), args.end(), "--headless") != args.end()) return RunHeadless(args);
  return RunWindowModule(argc, argv);
}
