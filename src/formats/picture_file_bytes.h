#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/vga.h"

// The picture files as bytes, read and written without a machine; the loaders that put them on
// the machine read through these.

// The bytes of a screen image file and of an SCI picture for a 768-byte palette and the 64000
// pixels of the screen, with the headers the converter writes and reads.
std::vector<uint8_t> ScreenImageFileBytes(std::span<const uint8_t> pixels);
std::vector<uint8_t> SciPictureFileBytes(std::span<const uint8_t> palette,
                                         std::span<const uint8_t> pixels);

// The colours a palette file's bytes give the colour registers: its first 768 bytes, 0 for each
// that a short file lacks, each kept to the registers' 6 bits.
ColourTable PaletteFileColours(std::span<const uint8_t> bytes);

// The length word of a screen image file's header: how many bytes of pixel data follow it. Fails
// with 54 for a header shorter than 7 bytes or a flag other than 0xFD.
size_t ScreenImageDataLength(std::span<const uint8_t> header);

// A screen image file's pixel data, as they go into video memory from offset 0: the bytes after
// the header, as many as its length word says. Fails with 54 as above, and for data shorter than
// the length word.
std::span<const uint8_t> ScreenImageData(std::span<const uint8_t> bytes);
