#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The framing PNG files share: the signature, and chunks of a length, a type, data and the CRC of
// type and data.

inline constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Appends the chunk `type` with `data` and its CRC.
void AppendPngChunk(std::vector<uint8_t>& png, std::string_view type,
                    std::span<const uint8_t> data);

uint32_t BigEndian32(std::span<const uint8_t, 4> bytes);
void AppendBigEndian32(std::vector<uint8_t>& bytes, uint32_t value);
