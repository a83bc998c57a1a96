#pragma once

#include <span>
#include <string_view>

// sprcut [--scale N] [--fullscreen] [--aspect] [--mute]: the cutter in a window.
int RunWindow(std::span<const std::string_view> args);
