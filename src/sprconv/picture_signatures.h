#pragma once

#include <cstdint>
#include <span>

// The raster formats sprconv reads that are known by their signature, and the decoder of each.

enum class Decoder { kPng, kGif, kPcx, kPictureLibrary };

struct PictureFormat {
  const char* name;
  bool (*is)(std::span<const uint8_t>);
  Decoder decoder;
};

// The format whose signature `bytes` begin with; nullptr for none.
const PictureFormat* FormatBySignature(std::span<const uint8_t> bytes);

// All of them, in the order they are tried.
std::span<const PictureFormat> SignedFormats();
