/*
 * Writes a sprite as source text, either a QBasic fragment or a C header. Both share ValueLines,
 * which breaks a run of numbers into lines and fetches each number through a callback, so the same
 * code serves pixels, block elements and palette values. The name becomes part of labels, arrays
 * and macros without a check, so callers need one that IsProgramName accepts.
 */
#include "sprconv/program_text.h"

#include <cctype>
#include <filesystem>
#include <functional>

namespace {

// BASIC keeps 40 characters of a name; the longest made from NAME is NAME + "Palette".
constexpr size_t kLongestName = 32;
// Values to a DATA line: short lines, as the editors of the time want them.
constexpr int kValuesPerDataLine = 12;
// Each line of the BASIC fragment ends this way, while the C header uses a plain newline.
constexpr const char* kBasicLineEnd = "\r\n";

// The cast is needed because the character functions are undefined for negative values, which a
// plain char can hold.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// `count` values as lines of `per_line`, each line begun by `begin` and ended by `end`, the
// values separated by `separator`.
std::string ValueLines(size_t count, const std::function<int(size_t)>& value, int per_line,
                       const std::string& begin, const std::string& separator,
                       const std::string& end) {
  std::string text;
  // 26 values at 12 to a line give lines of 12, 12 and 2; a count of 0 gives no text at all.
  for (size_t i = 0; i < count; i += per_line) {
    text += begin;
    for (size_t j = i; j < count && j < i + per_line; ++j) {
      if (j > i) text += separator;
      text += std::to_string(value(j));
    }
    text += end;
  }
  return text;
}

std::string SizeText(const Sprite& sprite) {
  return std::to_string(sprite.width) + " x " + std::to_string(sprite.height);
}

}  // namespace

bool IsProgramName(const std::string& name) {
  if (name.empty() || name.size() > kLongestName || !IsLetter(name[0])) return false;
  for (char c : name) {
    if (!IsLetterOrDigit(c)) return false;
  }
  return true;
}

// "my-ship 1.spr" gives myship1, and "2ship.spr" gives S2ship. A name without a usable character
// becomes S. The final cut matters when the S is put before a name already at full length.
std::string ProgramNameFor(const std::string& sprite_path) {
  std::string name;
  for (char c : std::filesystem::path(sprite_path).stem().string()) {
    if (IsLetterOrDigit(c) && name.size() < kLongestName) name += c;
  }
  if (name.empty() || !IsLetter(name[0])) name = "S" + name;
  return name.substr(0, kLongestName);
}

std::string BasicFragment(const Sprite& sprite, const std::string& name,
                          const std::optional<ColourTable>& palette) {
  // The reference keeps the temporary string made from the constant alive to the end of the
  // function.
  const std::string& n = kBasicLineEnd;
  // DIM takes the highest index, not the count: a 16 x 16 sprite has 2 + 128 = 130 elements, so
  // this is 129.
  const std::string last = std::to_string(sprite.elements.size() - 1);
  std::string text = "' " + name + ": a " + SizeText(sprite) + " sprite as an image block" + n +
                     "' for SCREEN 13: PUT (X, Y), " + name + "%, PSET draws it at X, Y." + n;
  text += "DIM " + name + "%(" + last + ")" + n;
  // RESTORE points READ at this sprite's own label, so the fragment also works in a program that
  // has other DATA lines.
  text += "RESTORE " + name + "Data" + n;
  text += "FOR I% = 0 TO " + last + n + "    READ " + name + "%(I%)" + n + "NEXT I%" + n;
  if (palette) {
    text += "' Its colours: red, green and blue of each register, 0 to 63." + n;
    // Writing 0 to &H3C8 selects the first colour register. The VGA then moves on by itself after
    // every three values sent to &H3C9, so 768 writes fill all 256.
    text += "RESTORE " + name + "Palette" + n + "OUT &H3C8, 0" + n;
    text += "FOR I% = 0 TO 767" + n + "    READ C%" + n + "    OUT &H3C9, C%" + n + "NEXT I%" + n;
  }
  text += name + "Data:" + n;
  text += ValueLines(
      sprite.elements.size(), [&sprite](size_t i) { return sprite.elements[i]; },
      kValuesPerDataLine, "DATA ", ",", n);
  if (palette) {
    text += name + "Palette:" + n;
    // Value i belongs to colour i / 3 and component i % 3, so value 5 is the blue of colour 1.
    text += ValueLines(
        768, [&palette](size_t i) { return (*palette)[i / 3][i % 3]; }, kValuesPerDataLine, "DATA ",
        ",", n);
  }
  return text;
}

std::string CHeader(const Sprite& sprite, const std::string& name,
                    const std::optional<ColourTable>& palette) {
  const std::string width = name + "_WIDTH", height = name + "_HEIGHT";
  const std::string guard = name + "_SPRITE_H";
  std::string text = "/* " + name + ": a " + SizeText(sprite) + " sprite. */\n";
  text += "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n";
  text += "#define " + width + " " + std::to_string(sprite.width) + "\n";
  text += "#define " + height + " " + std::to_string(sprite.height) + "\n\n";
  text += "/* Colour indices, row after row from the top. */\n";
  text += "static const uint8_t " + name + "_pixels[" + height + "][" + width + "] = {\n";
  for (int y = 0; y < sprite.height; ++y) {
    const size_t row = static_cast<size_t>(y) * sprite.width;
    // With the sprite's width as the line length, each picture row comes out as one braced line,
    // matching the array's inner dimension.
    text += ValueLines(
        sprite.width, [&sprite, row](size_t x) { return sprite.pixels[row + x]; }, sprite.width,
        "    {", ", ", "},\n");
  }
  text += "};\n\n";
  text +=
      "/* The image block as the sprite file holds it: width x 8, height, then the pixels two\n"
      "   to an element, the first in the low byte. */\n";
  text += "static const int16_t " + name + "_block[" + std::to_string(sprite.elements.size()) +
          "] = {\n";
  text += ValueLines(
      sprite.elements.size(), [&sprite](size_t i) { return sprite.elements[i]; },
      kValuesPerDataLine, "    ", ", ", ",\n");
  text += "};\n";
  if (palette) {
    text += "\n/* The colour table: red, green and blue of each register, 0 to 63. */\n";
    text += "static const uint8_t " + name + "_palette[256][3] = {\n";
    for (const auto& colour : *palette) {
      text += "    {" + std::to_string(colour[0]) + ", " + std::to_string(colour[1]) + ", " +
              std::to_string(colour[2]) + "},\n";
    }
    text += "};\n";
  }
  text += "\n#endif\n";
  return text;
}
