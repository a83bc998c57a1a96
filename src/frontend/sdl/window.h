#pragma once

#include <span>
#include <string_view>

#include "cutter/texts.h"

struct Machine;

// sprcut [--scale N] [--fullscreen] [--aspect] [--mute] [--lang es|en] [--trace FILE]
// [--frame-log FILE]: the cutter in a window. Returns its exit status; 2 for bad options or when no
// window can be opened.
int RunWindow(std::span<const std::string_view> args);

// The same for any program on the machine, so that a test can drive the window with a program
// of its own.
int RunWindowWith(std::span<const std::string_view> args, int (*program)(Machine&, Language));
