/*
 * Builds the JSON text by appending strings, without a library. Small helpers render a quoted
 * string, a number with its key, a size and a box, and CutJson joins them into the frames and the
 * meta block. File names and the picture's path go through Quoted, so a quote or backslash in them
 * stays part of the string.
 */
#include "sprconv/cut_json.h"

#include <cstdio>

namespace {

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Six characters and the terminating zero fit in the eight bytes.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::string Number(const char* key, int value) {
  return Quoted(key) + ": " + std::to_string(value);
}

std::string Size(int width, int height) {
  std::string text = "{";
  text += Number("w", width) + ", " + Number("h", height) + "}";
  return text;
}

std::string Box(int x, int y, int width, int height) {
  std::string text = "{";
  text += Number("x", x) + ", " + Number("y", y) + ", " + Number("w", width) + ", " +
          Number("h", height) + "}";
  return text;
}

}  // namespace

// The frames are members of one object keyed by name, so the names need to differ.
std::string CutJson(const std::vector<JsonFrame>& frames, const std::string& image,
                    const ColourTable& palette) {
  std::string text = "{\"frames\": {";
  for (size_t i = 0; i < frames.size(); ++i) {
    const Rect& frame = frames[i].frame;
    const Rect& source = frames[i].source;
    const bool trimmed = frame.x != source.x || frame.y != source.y ||
                         frame.width != source.width || frame.height != source.height;
    // The comma goes before each frame but the first, as JSON allows none after the last.
    text += std::string(i == 0 ? "" : ",") + "\n  " + Quoted(frames[i].name) + ": {";
    text += "\"frame\": " + Box(frame.x, frame.y, frame.width, frame.height);
    text += ", \"rotated\": false, \"trimmed\": " + std::string(trimmed ? "true" : "false");
    // The place of the cut within its cell: a cell at 32,0 trimmed to 35,2 gives 3,2, and an
    // untrimmed cut gives 0,0.
    text += ", \"spriteSourceSize\": " +
            Box(frame.x - source.x, frame.y - source.y, frame.width, frame.height);
    text += ", \"sourceSize\": " + Size(source.width, source.height) + "}";
  }
  // SPRCONV_VERSION has to be a string literal, as it is joined to the literals around it when
  // compiled.
  text += "\n},\n\"meta\": {\"app\": \"sprconv\", \"version\": \"" SPRCONV_VERSION "\", ";
  text += "\"image\": " + Quoted(image) +
          ", \"format\": \"I8\", \"size\": " + Size(Vga::kWidth, Vga::kHeight) +
          ",\n  \"palette\": [";
  for (size_t i = 0; i < palette.size(); ++i) {
    const auto& colour = palette[i];
    text += std::string(i == 0 ? "" : ", ") + "[" + std::to_string(colour[0]) + ", " +
            std::to_string(colour[1]) + ", " + std::to_string(colour[2]) + "]";
  }
  text += "]}}\n";
  return text;
}
