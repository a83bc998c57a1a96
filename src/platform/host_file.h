#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The whole of a small host file, read through the C library: iostreams would set up the locale
// machinery, which costs the page's start more than the reading.
std::optional<std::vector<uint8_t>> ReadHostFile(const std::string& host_path);
