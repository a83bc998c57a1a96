#pragma once

#include <cstdint>
#include <span>

// The CRC-32 of PNG chunks and ZIP entries, continuing from `crc` (that of the bytes before).
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
