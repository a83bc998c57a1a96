#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "picture.h"

// A small picture drawn from text: rows of characters, each standing for one colour index.
struct PixelMap {
  static constexpr int kClear = -1;  // where the picture below shows through

  int width = 0;
  int height = 0;
  std::vector<int> pixels;  // row by row from the top

  int At(int x, int y) const { return pixels[y * width + x]; }
};

// Draws pictures from descriptions, so that the shipped art stays editable as text. A description
// holds one command a line ("#" starts a comment); coordinates are pixels unless a command names
// text rows and columns. Commands:
//   colour I R G B                      one colour register (6-bit values)
//   ramp I1 I2 R1 G1 B1 R2 G2 B2        registers I1..I2 run evenly from one colour to the other
//   fill X1 Y1 X2 Y2 C                  filled box
//   box X1 Y1 X2 Y2 C                   box outline
//   bevel X1 Y1 X2 Y2 LIGHT DARK        outline lit from the top left
//   gradient X1 Y1 X2 Y2 I1 I2          box shaded from I1 at its top to I2 at its bottom, dithered
//   noise X1 Y1 X2 Y2 SEED I1 I2        box of random colours from I1..I2
//   stars X1 Y1 X2 Y2 COUNT SEED I1 I2  scattered stars, the brightest with rays
//   sphere CX CY R I1 I2                ball lit from the top left, I1 dark to I2 bright
//   hills X1 X2 BASE HEIGHT WAVE SEED BOTTOM I1 I2
//                                       rolling ridge above BASE, filled down to BOTTOM,
//                                       I1 at its crest to I2 at the bottom
//   bricks X1 Y1 X2 Y2 WIDTH HEIGHT SEED I1 I2 MORTAR
//                                       a wall of bricks, each its own shade of I1..I2
//   map NAME / legend CHAR=I... / rows / end
//                                       defines a pixel map; "." is clear
//   place NAME X Y                      draws a pixel map with its top-left corner at (X, Y)
//   slot ROW COL LENGTH LIGHT DARK      a dark entry slot of LENGTH text cells, framed
//   text ROW COL C "TEXT"               text in the program's font, row and column from 1
//                                       ("\xNN" gives any byte), each cell as the cutter
//                                       prints it: the rest of the cell in colour 0
//   label X Y C SHADOW "TEXT"           the same font over the art, glyph pixels only, with a
//                                       shadow one pixel down and right
class Painter {
 public:
  explicit Painter(Picture& picture) : picture_(picture) {}

  // Runs a description; a malformed line throws std::runtime_error naming `source` and the line.
  void Run(std::string_view description, std::string_view source);

  // A pixel map that a description defined; throws std::runtime_error when there is none.
  const PixelMap& Map(const std::string& name) const;

 private:
  void RunLine(const std::string& line);
  void ReadMapLine(const std::string& line);

  Picture& picture_;
  std::map<std::string, PixelMap> maps_;
  // While a map is being read: its name, its legend and its rows.
  std::string map_name_;
  std::map<char, int> legend_;
  std::vector<std::string> map_rows_;
};
