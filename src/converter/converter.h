#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The files a command line names: its first parameter (the first run of characters above 32) as
// the source, and the same with the last three characters overwritten by "PAL" and "DAT", each
// cut to the 79 characters the system takes. None without a parameter of three characters or
// more, for the names are made by overwriting three.
struct ConverterFiles {
  std::string source;
  std::string palette;
  std::string screen_image;
};
std::optional<ConverterFiles> ConverterFileNames(std::string_view command_line);

// Splits the SCI picture named by the first parameter of `command_line` into a palette file and
// a screen image file beside it (the last three characters of the name become "PAL" and "DAT").
// Without a parameter it prints the usage text, and with "--help" or "-h" alone the usage text
// and what the converter does. Messages go to `out`; the result is the exit code: 0, or the
// number of the error that stopped it.
int RunConverter(std::string_view command_line, std::FILE* out);
