#include "frontend/sdl/window.h"

int RunWindow(std::span<const std::string_view> /*args*/) { return 2; }
