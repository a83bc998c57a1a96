#pragma once

#include <string>
#include <string_view>

// The code page 437 bytes of the printable characters of a UTF-8 text; characters that the
// code page lacks, control characters and broken sequences are left out.
std::string Utf8ToCodePage437(std::string_view utf8);
