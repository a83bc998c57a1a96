/*
 * Starts a program on the machine inside an SDL window and returns its exit status. Options and
 * log files are settled before SDL is touched, then the video driver is checked, and after that
 * the display, audio, host and machine are built, in that order. A failure that stops the start
 * prints one line on standard error and gives status 2.
 */
#define SDL_MAIN_HANDLED
#include "frontend/sdl/window.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cutter/cutter.h"
#include "frontend/sdl/display.h"
#include "frontend/sdl/speaker_audio.h"
#include "frontend/sdl/window_host.h"
#include "frontend/sdl/window_options.h"
#include "platform/machine.h"
#include "platform/shell.h"

namespace {

bool OpenLog(const std::string& path, std::ofstream& log) {
  // An empty path counts as success and leaves the stream closed; RunWindowWith later asks
  // is_open() to decide whether to log.
  if (path.empty()) return true;
  log.open(path, std::ios::app);
  if (log) return true;
  std::fprintf(stderr, "sprcut: cannot open '%s'\n", path.c_str());
  return false;
}

// SDL falls back to drivers that draw nowhere; a window nobody sees would leave the user
// waiting for a program they cannot reach. Without the display variables no driver that shows
// a window can start (SDL_VIDEODRIVER picks one by hand, the console's for instance).
std::optional<std::string> NoDisplayReason() {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable set to an empty string counts as unset.
  if ((chosen == nullptr || *chosen == '\0') && (x11 == nullptr || *x11 == '\0') &&
      (wayland == nullptr || *wayland == '\0')) {
    return "neither DISPLAY nor WAYLAND_DISPLAY is set";
  }
  return std::nullopt;
}

bool ShowsNothing(const char* video_driver) {
  // A string_view cannot be built from a null pointer, so no driver becomes the empty name.
  const std::string_view name = video_driver == nullptr ? "" : video_driver;
  return name == "offscreen" || name == "dummy";
}

void ReportNoWindow(const std::string& reason) {
  std::fprintf(stderr,
               "sprcut: no window can be opened (%s); run it with --headless --script FILE\n",
               reason.c_str());
}

}  // namespace

int RunWindow(std::span<const std::string_view> args) { return RunWindowWith(args, RunCutter); }

int RunWindowWith(std::span<const std::string_view> args, int (*program)(Machine&, Language)) {
  std::string error;
  const std::optional<WindowOptions> options = ParseWindowOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "sprcut: %s (usage: sprcut --help)\n", error.c_str());
    return 2;
  }
  std::ofstream trace;
  std::ofstream frame_log;
  if (!OpenLog(options->trace_path, trace) || !OpenLog(options->frame_log_path, frame_log))
    return 2;

  if (const std::optional<std::string> reason = NoDisplayReason()) {
    ReportNoWindow(*reason);
    return 2;
  }
  // With SDL_MAIN_HANDLED the program keeps its own main, and SDL has to be told so before
  // SDL_Init.
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    ReportNoWindow(SDL_GetError());
    return 2;
  }
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    ReportNoWindow(std::string("the only video driver is '") + SDL_GetCurrentVideoDriver() + "'");
    SDL_Quit();
    return 2;
  }
  int status;
  {
    // The block ends before SDL_Quit so that its objects are destroyed while SDL still runs:
    // machine, host, audio, and the display last.
    std::unique_ptr<Display> display = Display::Open(options->display, error);
    if (!display) {
      SDL_Quit();
      ReportNoWindow(error);
      return 2;
    }
    SpeakerAudio audio(options->mute);
    WindowHost host(*display, audio, frame_log.is_open() ? &frame_log : nullptr);
    Machine m(host);
    // Has to come before the program runs, since the host's pointer to the machine is null until
    // here and Idle follows it.
    host.Attach(m);
    m.environment = HostEnvironment();
    if (trace.is_open()) m.trace = &trace;
    status = program(m, options->language);
    m.Trace("exit " + std::to_string(status));
  }
  SDL_Quit();
  return status;
}
