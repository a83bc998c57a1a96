// window_driver DUMP [window options]: a small program in the real window, for the end-to-end
// test. It prints every key it polls ("key <character> <scan>"), redraws the whole screen for
// each one, going through an idle moment half-way that the window must not show, writes the
// screen to DUMP on "d", waits for any key (a modifier alone included) on "p", and ends on Escape.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "failure_code.h"
#include "frontend/headless/screen_files.h"
#include "frontend/sdl/window.h"
#include "platform/error.h"
#include "platform/machine.h"
#include "services/screen.h"

namespace {

const char* dump_path = nullptr;

void DrawPattern(Machine& m, int variant) {
  for (int i = 0; i < 256; ++i)
    SetPaletteEntry(m, i, (i + variant) & 63, (i >> 2) & 63, 63 - (i & 63));
  for (int y = 0; y < Vga::kHeight; ++y) {
    for (int x = 0; x < Vga::kWidth; ++x)
      m.vga.memory[y * Vga::kWidth + x] = (x + 3 * y + variant) & 0xFF;
  }
}

// Its loop ends only with the program.
int EchoKeys(Machine& m, Language /*language*/) {
  return *EndStatus([&m] {
    SetGraphicsMode(m);
    DrawPattern(m, 0);
    for (int variant = 1;;) {
      const std::string key = PollKey(m);
      if (key.empty()) continue;
      ++variant;
      std::printf("key %d %d\n", static_cast<uint8_t>(key[0]),
                  key.size() > 1 ? static_cast<uint8_t>(key[1]) : 0);
      std::fflush(stdout);
      if (key == "\x1B") EndProgram(m);
      // Never to be seen: the screen half-way through its redraw.
      std::fill_n(m.vga.memory.begin(), Vga::kScreenBytes, uint8_t{4});
      m.host.Idle(std::nullopt);
      DrawPattern(m, variant);
      if (key == "d") WriteDump(m.vga, dump_path);
      if (key == "p") {
        Pause(m, 0);
        std::puts("pause ended");
        std::fflush(stdout);
      }
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: window_driver DUMP [window options]\n", stderr);
    return 2;
  }
  dump_path = argv[1];
  const std::vector<std::string_view> args(argv + 2, argv + argc);
  return RunWindowWith(args, EchoKeys);
}
