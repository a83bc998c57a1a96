#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cutter/texts.h"
#include "frontend/sdl/display.h"

struct WindowOptions {
  DisplayOptions display;
  bool mute = false;
  Language language = Language::kSpanish;
  std::string trace_path;
  std::string frame_log_path;
};

// The options of a window run; nullopt, with the offending argument in `error`, for an unknown
// option or a bad value.
std::optional<WindowOptions> ParseWindowOptions(std::span<const std::string_view> args,
                                                std::string& error);
