#pragma once

#include <span>
#include <string_view>

// sprcut --headless --script FILE [--trace FILE] [--lang es|en]: the cutter driven by a key
// script on virtual time, a plain file or standard input as "-". Returns the exit status of the
// run.
int RunHeadless(std::span<const std::string_view> args);
