#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/file_channels.h"
#include "platform/machine.h"

// A palette file: 256 entries of red, green, blue, one byte each, handed to the colour registers
// unchanged.
constexpr size_t kPaletteBytes = 768;

// A screen image file: this 7-byte header (flag 0xFD, segment word, offset word, length word),
// then the pixel data as they lie in video memory. The converter writes this exact header.
constexpr size_t kScreenImageHeaderBytes = 7;
constexpr uint8_t kScreenImageFlag = 0xFD;
constexpr std::array<uint8_t, kScreenImageHeaderBytes> kScreenImageHeader = {
    kScreenImageFlag, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xFA};

// An SCI picture: a 10-byte header nobody reads, a palette, then the 64000 pixels.
constexpr size_t kSciPaletteOffset = 10;
constexpr size_t kSciPixelsOffset = kSciPaletteOffset + kPaletteBytes;
constexpr size_t kSciPictureBytes = kSciPixelsOffset + Vga::kScreenBytes;

// Sets all 256 colour registers from the palette file at `path`, read on `channel`. A short file
// gives zeros for what it lacks, a missing one is created empty, a read-only one loads all the
// same. The registers change only once the file has been read.
void LoadPaletteFile(Machine& m, FileChannels& channels, int channel, std::string_view path);

// Copies a screen image file's data into video memory from offset 0, whatever its segment and
// offset words say. Fails with 54 for a short header or a flag other than 0xFD, before the
// screen changes, and for data shorter than the length word, after what arrived is on screen.
void LoadScreenImage(Machine& m, std::string_view path);
