#include "frontend/headless/headless.h"

int RunHeadless(std::span<const std::string_view> /*args*/) { return 2; }
