#define SDL_MAIN_HANDLED
#include "frontend/sdl/window.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "cutter/cutter.h"
#include "frontend/sdl/display.h"
#include "frontend/sdl/speaker_audio.h"
#include "frontend/sdl/window_host.h"
#include "frontend/sdl/window_options.h"
#include "platform/machine.h"

namespace {

bool OpenLog(const std::string& path, std::ofstream& log) {
  if (path.empty()) return true;
  log.open(path, std::ios::app);
  if (log) return true;
  std::fprintf(stderr, "sprcut: cannot open '%s'\n", path.c_str());
  return false;
}

void ReportNoWindow(const std::string& reason) {
  std::fprintf(stderr,
               "sprcut: no window can be opened (%s); run it with --headless --script FILE\n",
               reason.c_str());
}

}  // namespace

int RunWindow(std::span<const std::string_view> args) { return RunWindowWith(args, RunCutter); }

int RunWindowWith(std::span<const std::string_view> args, int (*program)(Machine&)) {
  std::string error;
  const std::optional<WindowOptions> options = ParseWindowOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "sprcut: %s\n%s", error.c_str(), kWindowUsage);
    return 2;
  }
  std::ofstream trace;
  std::ofstream frame_log;
  if (!OpenLog(options->trace_path, trace) || !OpenLog(options->frame_log_path, frame_log))
    return 2;

  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    ReportNoWindow(SDL_GetError());
    return 2;
  }
  int status;
  {
    std::unique_ptr<Display> display = Display::Open(options->display, error);
    if (!display) {
      SDL_Quit();
      ReportNoWindow(error);
      return 2;
    }
    SpeakerAudio audio(options->mute);
    WindowHost host(*display, audio, frame_log.is_open() ? &frame_log : nullptr);
    Machine m(host);
    host.Attach(m);
    for (char** entry = environ; *entry != nullptr; ++entry) m.environment.emplace_back(*entry);
    if (trace.is_open()) m.trace = &trace;
    status = program(m);
    m.Trace("exit " + std::to_string(status));
  }
  SDL_Quit();
  return status;
}
