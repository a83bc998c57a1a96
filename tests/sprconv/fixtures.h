#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "png_reader.h"

// Pictures in today's formats, written by the test itself, and the programs run on them.

using Bytes = std::vector<uint8_t>;
using Rgb = std::array<uint8_t, 3>;

// An indexed picture whose every pixel differs from its neighbours, with 256 distinct colours
// whose low two bits are set, so that a lost shift or a shifted copy shows.
IndexedPng PatternPicture(int width, int height);

Bytes PcxBytes(const IndexedPng& image);
// A GIF with one frame, its pixels as literal codes.
Bytes GifBytes(const IndexedPng& image);
Bytes IndexedPngBytes(const IndexedPng& image);
// An 8-bit BMP, its rows from the bottom as the format keeps them.
Bytes BmpBytes(const IndexedPng& image);
// A true-colour PNG, red, green, blue and alpha a pixel.
Bytes RgbaPngBytes(int width, int height, const Bytes& rgba);

// Any PNG as red, green, blue and alpha a pixel; `width` 0 where it cannot be read.
struct RgbaPicture {
  int width = 0;
  int height = 0;
  Bytes rgba;
};
RgbaPicture ReadRgbaPng(const std::filesystem::path& path);

// The 320 x 200 indices and 768 palette bytes of a pair.
struct Pair {
  Bytes pixels;
  Bytes palette;
};
Pair ReadPair(const std::filesystem::path& base);

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs a program of the build's bin folder in `folder` with these arguments. Its standard output
// is kept in `out`, or goes to `standard_output` where one is named.
Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& folder,
                   const std::filesystem::path& standard_output = {});
inline Outcome Sprconv(const std::vector<std::string>& arguments,
                       const std::filesystem::path& folder,
                       const std::filesystem::path& standard_output = {}) {
  return RunProgram("sprconv", arguments, folder, standard_output);
}

// Lays out the demo installation in `folder` and runs the cutter headless there on `script`;
// returns the status. The screen dumps the script asks for land in `folder`.
int RunCutterScript(const std::filesystem::path& folder, const std::string& script);

// The folder of real files from other programs; empty (and the test skipped) where it is absent.
std::filesystem::path RealFile(const std::string& name);

Bytes Read(const std::filesystem::path& path);
void Write(const std::filesystem::path& path, const Bytes& bytes);
void Write(const std::filesystem::path& path, const std::string& text);
// The names in a folder, to show that a refused run wrote nothing.
std::vector<std::string> Names(const std::filesystem::path& folder);
