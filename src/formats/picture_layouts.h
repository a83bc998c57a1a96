#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/vga.h"

// The byte layouts of the picture files, shared by the converter (which only moves bytes) and
// the loaders that put them on the machine.

// A palette file: 256 entries of red, green, blue, one byte each, handed to the colour registers
// unchanged.
constexpr size_t kPaletteBytes = 768;

// A screen image file: this 7-byte header (flag 0xFD, segment word, offset word, length word),
// then the pixel data as they lie in video memory. The converter writes this exact header.
constexpr size_t kScreenImageHeaderBytes = 7;
constexpr uint8_t kScreenImageFlag = 0xFD;
constexpr std::array<uint8_t, kScreenImageHeaderBytes> kScreenImageHeader = {
    kScreenImageFlag, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xFA};
// The header's length word: how many bytes of pixel data follow the header.
constexpr size_t ScreenImageLength(std::span<const uint8_t, kScreenImageHeaderBytes> header) {
  return header[5] | (header[6] << 8);
}

// An SCI picture: a 10-byte header nobody reads, a palette, then the 64000 pixels. The header
// written here carries the picture's size for other readers.
constexpr size_t kSciPaletteOffset = 10;
constexpr std::array<uint8_t, kSciPaletteOffset> kSciHeader = {'S',  'C',  'I',  0, 0x40,
                                                               0x01, 0xC8, 0x00, 0, 0};
constexpr size_t kSciPixelsOffset = kSciPaletteOffset + kPaletteBytes;
constexpr size_t kSciPictureBytes = kSciPixelsOffset + Vga::kScreenBytes;
