#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The bytes of a zlib stream (a deflate stream in its two-byte header and Adler-32 trailer), as
// PNG keeps its pixels; nullopt for a stream that is malformed, ends early, fails its check or
// would give more than `largest` bytes.
std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> stream, size_t largest);

// The Adler-32 check of zlib streams.
uint32_t Adler32(std::span<const uint8_t> bytes);
