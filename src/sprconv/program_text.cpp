/*
 * Writes a sprite out as source text for another program, either a BASIC fragment or a C header,
 * built up in one string and returned. A caller settles on a name first, may split an opaque
 * sprite into a sprite and its mask, and then asks for one of the two texts. The BASIC text takes
 * its numbers from the elements, the C text from elements and pixels both, so the two must agree
 * by then. Long number lists in either language go through the same line-breaking helper.
 */
#include "sprconv/program_text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "services/screen.h"

namespace {

// BASIC keeps 40 characters of a name; the longest made from NAME is NAME + "Palette".
constexpr size_t kLongestName = 32;
// Values to a DATA line: short lines, as the editors of the time want them.
constexpr int kValuesPerDataLine = 12;
constexpr const char* kBasicLineEnd = "\r\n";

// The cast matters: isalpha and isalnum are undefined for a negative value, which a plain char
// over 127 in a file name can be.
bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// `count` values as lines of `per_line`, each line begun by `begin` and ended by `end`, the
// values separated by `separator`.
std::string ValueLines(size_t count, const std::function<int(size_t)>& value, int per_line,
                       const std::string& begin, const std::string& separator,
                       const std::string& end) {
  std::string text;
  // per_line must be above 0 or i would not advance. With 30 values and 12 to a line the lines
  // hold 12, 12 and 6; with no values the text is empty.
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

// Underscores and dots fail too, as QBasic takes no underscore in a name. A name of 32 characters
// grows to 39 with "Palette".
bool IsProgramName(const std::string& name) {
  if (name.empty() || name.size() > kLongestName || !IsLetter(name[0])) return false;
  for (char c : name) {
    if (!IsLetterOrDigit(c)) return false;
  }
  return true;
}

// "art/my-ship 2.spr" gives "myship2", "3d.spr" gives "S3d", and a base name without a letter or
// digit gives just "S".
std::string ProgramNameFor(const std::string& sprite_path) {
  std::string name;
  for (char c : std::filesystem::path(sprite_path).stem().string()) {
    if (IsLetterOrDigit(c) && name.size() < kLongestName) name += c;
  }
  if (name.empty() || !IsLetter(name[0])) name = "S" + name;
  // The "S" put before 32 kept characters makes 33, so the name is cut again to pass
  // IsProgramName.
  return name.substr(0, kLongestName);
}

ProgramSprite MaskedSprite(const Sprite& sprite, uint8_t transparent) {
  ProgramSprite masked{sprite, sprite};
  // The mask starts as a copy to take over the size and the element count. Clearing its elements
  // keeps the sprite's values after the block out of it.
  std::fill(masked.mask->elements.begin(), masked.mask->elements.end(), 0);
  for (size_t i = 0; i < sprite.pixels.size(); ++i) {
    const bool clear = sprite.pixels[i] == transparent;
    if (clear) masked.sprite.pixels[i] = 0;
    // Over a background of 37, a clear pixel gives (37 & 255) | 0 = 37 and one of colour 90 gives
    // (37 & 0) | 90 = 90. An opaque pixel of colour 0 still covers the background, since its mask
    // is 0.
    masked.mask->pixels[i] = clear ? 255 : 0;
  }
  // Only the pixels have changed so far; both blocks are packed again so that the elements match
  // them.
  PackBlock(sprite.width, sprite.height, masked.sprite.pixels, masked.sprite.elements);
  PackBlock(sprite.width, sprite.height, masked.mask->pixels, masked.mask->elements);
  return masked;
}

std::string BasicFragment(const ProgramSprite& sprite, const std::string& name,
                          const std::optional<ColourTable>& palette,
                          const std::optional<BloadFiles>& bload) {
  // The temporary string lives as long as this reference, and makes the chains of + below join
  // strings, not pointers.
  const std::string& n = kBasicLineEnd;
  const std::string mask_name = name + "M";
  std::string text = "' " + name + ": a " + SizeText(sprite.sprite) + " sprite as an image block";
  if (sprite.mask) {
    // AND has to come before OR: it blacks out the sprite's shape, and OR then puts the colours
    // into the black.
    text += ", its AND mask in " + mask_name + "%" + n +
            "' for SCREEN 13, these two draw it at X, Y over what is there:" + n +
            "'     PUT (X, Y), " + mask_name + "%, AND" + n + "'     PUT (X, Y), " + name +
            "%, OR" + n;
  } else {
    text += n + "' for SCREEN 13: PUT (X, Y), " + name + "%, PSET draws it at X, Y." + n;
  }
  // Each array is DIMmed and filled, from DATA at its label or from its BSAVE file.
  auto load = [&](const Sprite& array, const std::string& array_name, const std::string& label,
                  const std::string& file) {
    if (bload) {
      // BLOAD fills the block alone, so the array ends with it: 16 x 16 pixels take 2 + 128
      // elements, hence DIM to 129. The closing DEF SEG returns BASIC to its own data segment.
      text += "DIM " + array_name + "%(" + std::to_string(ImageBlock(array).size() - 1) + ")" + n +
              "DEF SEG = VARSEG(" + array_name + "%(0))" + n + "BLOAD \"" + file + "\", VARPTR(" +
              array_name + "%(0))" + n + "DEF SEG" + n;
      return;
    }
    const std::string last = std::to_string(array.elements.size() - 1);
    // RESTORE points READ at this array's label, so other DATA in the program, before or after,
    // does not shift the values.
    text += "DIM " + array_name + "%(" + last + ")" + n + "RESTORE " + label + n;
    text += "FOR I% = 0 TO " + last + n + "    READ " + array_name + "%(I%)" + n + "NEXT I%" + n;
  };
  load(sprite.sprite, name, name + "Data", bload ? bload->sprite : "");
  if (sprite.mask) load(*sprite.mask, mask_name, name + "Mask", bload ? bload->mask : "");
  if (palette) {
    text += "' Its colours: red, green and blue of each register, 0 to 63." + n;
    // Port 3C8h picks register 0; the VGA moves to the next register after three writes to 3C9h,
    // so 768 values fill all 256.
    text += "RESTORE " + name + "Palette" + n + "OUT &H3C8, 0" + n;
    text += "FOR I% = 0 TO 767" + n + "    READ C%" + n + "    OUT &H3C9, C%" + n + "NEXT I%" + n;
  }
  auto data = [&](const std::string& label, size_t count, const std::function<int(size_t)>& value) {
    text += label + ":" + n + ValueLines(count, value, kValuesPerDataLine, "DATA ", ",", n);
  };
  if (!bload) {
    const Sprite& own = sprite.sprite;
    // Elements are signed, as a BASIC integer is: pixels 200 and 201 make 201 * 256 + 200 = 51656,
    // written as -13880.
    data(name + "Data", own.elements.size(), [&own](size_t i) { return own.elements[i]; });
    if (sprite.mask) {
      const Sprite& mask = *sprite.mask;
      data(name + "Mask", mask.elements.size(), [&mask](size_t i) { return mask.elements[i]; });
    }
  }
  if (palette) {
    // Value 7 is entry 7 / 3 = 2, part 7 % 3 = 1, its green. This DATA is written with BSAVE files
    // too, as they hold the arrays alone.
    data(name + "Palette", 768, [&palette](size_t i) { return (*palette)[i / 3][i % 3]; });
  }
  return text;
}

namespace {

// NAME_PIXELS[H][W] and NAME_BLOCK[] of one sprite's pixels and block, under their comments.
std::string CArrays(const Sprite& sprite, const std::string& pixels_name,
                    const std::string& block_name, const std::string& width,
                    const std::string& height) {
  std::string text =
      "static const uint8_t " + pixels_name + "[" + height + "][" + width + "] = {\n";
  for (int y = 0; y < sprite.height; ++y) {
    const size_t row = static_cast<size_t>(y) * sprite.width;
    // With the width as per_line, each call gives one line, which is one braced row of the array.
    text += ValueLines(
        sprite.width, [&sprite, row](size_t x) { return sprite.pixels[row + x]; }, sprite.width,
        "    {", ", ", "},\n");
  }
  text += "};\n\n";
  text +=
      "/* The image block as the sprite file holds it: width x 8, height, then the pixels two\n"
      "   to an element, the first in the low byte. */\n";
  text += "static const int16_t " + block_name + "[" + std::to_string(sprite.elements.size()) +
          "] = {\n";
  // The last value also gets a comma, which C allows at the end of an initializer.
  text += ValueLines(
      sprite.elements.size(), [&sprite](size_t i) { return sprite.elements[i]; },
      kValuesPerDataLine, "    ", ", ", ",\n");
  text += "};\n";
  return text;
}

}  // namespace

std::string CHeader(const ProgramSprite& sprite, const std::string& name,
                    const std::optional<ColourTable>& palette) {
  const std::string width = name + "_WIDTH", height = name + "_HEIGHT";
  const std::string guard = name + "_SPRITE_H";
  std::string text = "/* " + name + ": a " + SizeText(sprite.sprite) + " sprite. */\n";
  text += "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n";
  text += "#define " + width + " " + std::to_string(sprite.sprite.width) + "\n";
  text += "#define " + height + " " + std::to_string(sprite.sprite.height) + "\n\n";
  text += sprite.mask ? "/* Colour indices, row after row from the top; 0 where transparent. */\n"
                      : "/* Colour indices, row after row from the top. */\n";
  text += CArrays(sprite.sprite, name + "_pixels", name + "_block", width, height);
  if (sprite.mask) {
    text +=
        "\n/* The mask: 255 where the sprite is transparent, 0 elsewhere, so that\n"
        "   (background & mask) | pixel draws it over a background. */\n";
    text += CArrays(*sprite.mask, name + "_mask", name + "_mask_block", width, height);
  }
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
