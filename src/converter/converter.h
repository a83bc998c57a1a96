#pragma once

#include <cstdio>
#include <string_view>

// Splits the SCI picture named by the first parameter of `command_line` into a palette file and
// a screen image file beside it (the last three characters of the name become "PAL" and "DAT").
// Without a parameter it prints the usage text, and with "--help" or "-h" alone the usage text
// and what the converter does. Messages go to `out`; the result is the exit code: 0, or the
// number of the error that stopped it.
int RunConverter(std::string_view command_line, std::FILE* out);
