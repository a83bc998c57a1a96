/*
 * Draws pictures from a text description, one command to a line. Run reads the lines and hands
 * them to RunLine, which parses the arguments and lets a short-lived Drawing change the shared
 * picture. A "map" command switches Run to ReadMapLine, which gathers rows and legends until "end"
 * stores the finished pixel map for "place" or for a caller of Map. Commands take effect in order,
 * so later ones paint over earlier ones, and a map must be complete before it is placed. Errors
 * from a line reach the caller with the source name and line number in front.
 */
#include "painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/font.h"
#include "platform/machine.h"
#include "platform/still_host.h"
#include "services/screen.h"

namespace {

// 4 x 4 ordered dither thresholds, 0 to 15: shades between two registers blend without banding.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The index of a shade t (0 to 1) on the registers first..last at pixel (x, y), dithered. The
// registers may run either way, so a reversed range gives the inverted shading (a crater).
int Shade(double t, int first, int last, int x, int y) {
  // With registers 13 to 10, t = 0 gives 13 and t = 1 gives 10.
  if (last < first) return Shade(1.0 - t, last, first, x, y);
  const int steps = last - first;
  const double position = std::clamp(t, 0.0, 1.0) * steps;
  // With t = 0.5 on registers 10 to 13 the position is 1.5. At (0, 0) the threshold is 0.03, which
  // gives 11; at (1, 0) it is 0.53, which gives 12. Adding the half keeps the threshold strictly
  // between 0 and 1, so t = 0 stays on the first register.
  const double threshold = (kBayer[y & 3][x & 3] + 0.5) / 16.0;
  return first + std::min(steps, static_cast<int>(position + threshold));
}

// A well-mixed number from three, for textures that must look random yet come out the same on
// every build.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c) {
  // Unsigned arithmetic wraps by definition, so the result does not depend on the compiler. The
  // shifts below carry high bits down into the low ones, which matter to callers that take a
  // remainder.
  uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// The line up to its comment: a "#" outside quotation marks.
std::string WithoutComment(const std::string& line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

// Throws when fewer numbers follow than asked for. The stream is left just after the last one, so
// a quoted text can be read next.
std::vector<int> ReadNumbers(std::istringstream& in, int count) {
  std::vector<int> numbers(count);
  for (int& number : numbers) {
    if (!(in >> number)) throw std::runtime_error("expected " + std::to_string(count) + " numbers");
  }
  return numbers;
}

// The quoted rest of a text line, with "\xNN" turned into the byte NN.
std::string ReadQuoted(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const auto open = rest.find('"');
  // Searching from the end lets the text itself contain quotation marks. A single mark is found by
  // both searches, which is why equal positions are refused.
  const auto close = rest.rfind('"');
  if (open == std::string::npos || close == open) throw std::runtime_error("expected quoted text");
  const std::string quoted = rest.substr(open + 1, close - open - 1);
  std::string text;
  for (size_t i = 0; i < quoted.size(); ++i) {
    // The bound makes sure two digits follow the "x"; a backslash without them is copied as it
    // stands. For \x41 the byte is 65, and the loop then moves past four characters. Digits that
    // stoi cannot read throw, and Run reports the line.
    if (quoted[i] == '\\' && i + 3 < quoted.size() && quoted[i + 1] == 'x') {
      text += static_cast<char>(std::stoi(quoted.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      text += quoted[i];
    }
  }
  return text;
}

// Holds the picture by reference, so it must not outlive it. RunLine makes a new one for a line,
// and nothing is carried over between commands except what is in the picture. Rectangles include
// both of their corners.
class Drawing {
 public:
  explicit Drawing(Picture& picture) : picture_(picture) {}

  // A bad index would write outside the palette and is refused, while components are clamped to
  // the six-bit range of the registers.
  void Colour(int index, int red, int green, int blue) {
    if (index < 0 || index > 255) throw std::runtime_error("colour index outside 0..255");
    picture_.palette[index * 3] = static_cast<uint8_t>(std::clamp(red, 0, 63));
    picture_.palette[index * 3 + 1] = static_cast<uint8_t>(std::clamp(green, 0, 63));
    picture_.palette[index * 3 + 2] = static_cast<uint8_t>(std::clamp(blue, 0, 63));
  }

  // The numbers are the first and last register, then red, green and blue at the start and at the
  // end. From 0 to 63 over registers 10 to 14, register 12 gets 31.5, rounded to 32. A single
  // register takes the start colour, which avoids dividing by zero; a reversed range sets nothing.
  void Ramp(const std::vector<int>& n) {
    const int first = n[0], last = n[1];
    for (int i = first; i <= last; ++i) {
      const double t = last == first ? 0.0 : static_cast<double>(i - first) / (last - first);
      auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
      Colour(i, mix(n[2], n[5]), mix(n[3], n[6]), mix(n[4], n[7]));
    }
  }

  void Fill(int x1, int y1, int x2, int y2, int colour) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
      for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x) picture_.Plot(x, y, colour);
  }

  void Box(int x1, int y1, int x2, int y2, int colour) {
    Fill(x1, y1, x2, y1, colour);
    Fill(x1, y2, x2, y2, colour);
    Fill(x1, y1, x1, y2, colour);
    Fill(x2, y1, x2, y2, colour);
  }

  // The light edges are drawn last and so own the top right and bottom left corners. Swapping the
  // two colours makes a raised frame look sunken.
  void Bevel(int x1, int y1, int x2, int y2, int light, int dark) {
    Fill(x1, y2, x2, y2, dark);
    Fill(x2, y1, x2, y2, dark);
    Fill(x1, y1, x2, y1, light);
    Fill(x1, y1, x1, y2, light);
  }

  // The first register is at the top and the last at the bottom. Unlike Fill, this draws nothing
  // when the corners are reversed.
  void Gradient(int x1, int y1, int x2, int y2, int first, int last) {
    for (int y = y1; y <= y2; ++y) {
      const double t = y2 == y1 ? 0.0 : static_cast<double>(y - y1) / (y2 - y1);
      for (int x = x1; x <= x2; ++x) picture_.Plot(x, y, Shade(t, first, last, x, y));
    }
  }

  void Noise(int x1, int y1, int x2, int y2, int seed, int first, int last) {
    if (last < first) throw std::runtime_error("noise needs I1 <= I2");
    // The standard fixes the numbers of mt19937 but not those of its distributions, so a plain
    // remainder keeps the texture the same with every library. The order of the loops is part of
    // the pattern too.
    std::mt19937 random(seed);
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        picture_.Plot(x, y, first + static_cast<int>(random() % (last - first + 1)));
  }

  void Stars(int x1, int y1, int x2, int y2, int count, int seed, int first, int last) {
    // An empty area would make a remainder by zero possible below.
    if (x2 < x1 || y2 < y1) throw std::runtime_error("stars need X1 <= X2 and Y1 <= Y2");
    std::mt19937 random(seed);
    for (int i = 0; i < count; ++i) {
      // A star draws its x, y and brightness in this order, in separate statements; reordering
      // them would change the pictures made from existing seeds.
      const int x = x1 + static_cast<int>(random() % (x2 - x1 + 1));
      const int y = y1 + static_cast<int>(random() % (y2 - y1 + 1));
      // Most stars are faint; one in twelve is bright and gets short rays.
      const int brightness = static_cast<int>(random() % 12);
      // On registers 20 to 31, brightness 5 gives 25 and 8 to 10 give 28. Brightness 11 takes 31,
      // with rays of 25.
      const int colour = first + (last - first) * std::min(brightness, 8) / 11;
      picture_.Plot(x, y, brightness == 11 ? last : colour);
      if (brightness == 11) {
        const int ray = first + (last - first) / 2;
        picture_.Plot(x - 1, y, ray);
        picture_.Plot(x + 1, y, ray);
        picture_.Plot(x, y - 1, ray);
        picture_.Plot(x, y + 1, ray);
      }
    }
  }

  void Sphere(int cx, int cy, int radius, int first, int last) {
    if (radius < 1) throw std::runtime_error("a sphere needs a radius of 1 or more");
    // The direction towards the light: from the upper left and in front, with a length close to 1,
    // so the product with the surface normal stays within about 0 to 1.
    const double lx = -0.5, ly = -0.6, lz = 0.62;
    for (int y = -radius; y <= radius; ++y) {
      for (int x = -radius; x <= radius; ++x) {
        const double d = (x * x + y * y) / static_cast<double>(radius * radius);
        // Skips the corners of the square outside the disc, which also keeps the square root below
        // from a negative value.
        if (d > 1.0) continue;
        const double nx = x / static_cast<double>(radius), ny = y / static_cast<double>(radius);
        const double nz = std::sqrt(1.0 - d);
        // A tenth of the light reaches the side turned away. The centre, facing the viewer, gets
        // 0.62 * 0.9 + 0.1 = 0.658.
        const double light = std::max(0.0, nx * lx + ny * ly + nz * lz) * 0.9 + 0.1;
        picture_.Plot(cx + x, cy + y, Shade(light, first, last, cx + x, cy + y));
      }
    }
  }

  // The numbers are X1, X2, base, height, wave length, seed, bottom and the two registers. Each
  // column is shaded from its own ridge down to the bottom, so the shades follow the outline.
  void Hills(const std::vector<int>& n) {
    const int x1 = n[0], x2 = n[1], base = n[2], height = n[3], wave = n[4], bottom = n[6];
    const int first = n[7], last = n[8];
    std::mt19937 random(n[5]);
    // Values of 0 to 999 divided by 159 cover about one full turn, 0 to 6.28.
    const double phase1 = random() % 1000 / 159.0, phase2 = random() % 1000 / 159.0;
    for (int x = x1; x <= x2; ++x) {
      // The angle counts from x = 0 and not from X1, so neighbouring stretches with the same seed
      // and wave join up.
      const double u = static_cast<double>(x) / std::max(wave, 1) * 6.2832;
      // The weights keep the rise between 0 and 1, so the ridge lies between base - height and
      // base. The factor 2.7 keeps the small wave out of step with the large one.
      const double rise = 0.5 + 0.35 * std::sin(u + phase1) + 0.15 * std::sin(2.7 * u + phase2);
      const int top = base - static_cast<int>(std::lround(height * rise));
      for (int y = top; y <= bottom; ++y) {
        const double t = bottom == top ? 0.0 : static_cast<double>(y - top) / (bottom - top);
        picture_.Plot(x, y, Shade(t, first, last, x, y));
      }
    }
  }

  void Bricks(const std::vector<int>& n) {
    const int x1 = n[0], y1 = n[1], x2 = n[2], y2 = n[3], width = n[4], height = n[5];
    const auto seed = static_cast<uint32_t>(n[6]);
    const int first = n[7], last = n[8], mortar = n[9];
    // Three rows leave one each for mortar, light and shadow, and three shades keep the remainder
    // below from being by zero.
    if (width < 3 || height < 3 || last - first < 2)
      throw std::runtime_error("bricks need a size of 3 or more and three shades");
    for (int y = y1; y <= y2; ++y) {
      const int course = (y - y1) / height, in_y = (y - y1) % height;
      for (int x = x1; x <= x2; ++x) {
        // Every other course is laid half a brick along.
        const int along = x - x1 + (course % 2) * (width / 2);
        // With bricks 16 wide, a pixel 20 from the left in the second course lies 28 along: brick
        // 1, column 12. Column 0 and row 0 of a brick are its mortar.
        const int brick = along / width, in_x = along % width;
        if (in_x == 0 || in_y == 0) {
          picture_.Plot(x, y, mortar);
          continue;
        }
        // Each brick has its own shade, lit along its top and shadowed along its foot, with a
        // few darker specks.
        int shade = first + 1 + static_cast<int>(Hash(course, brick, seed) % (last - first - 1));
        // The base shade leaves out both ends of the range, so there is room for light and shadow:
        // registers 10 to 14 give 11 to 13. A speck on a shadowed edge can go one too low, which
        // the clamp below catches.
        if (in_y == 1) ++shade;
        if (in_y == height - 1 || in_x == width - 1) --shade;
        if (Hash(x, y, seed) % 9 == 0) --shade;
        picture_.Plot(x, y, std::clamp(shade, first, last));
      }
    }
  }

  void Place(const PixelMap& map, int left, int top) {
    for (int y = 0; y < map.height; ++y)
      for (int x = 0; x < map.width; ++x)
        if (map.At(x, y) != PixelMap::kClear) picture_.Plot(left + x, top + y, map.At(x, y));
  }

  // Text as the cutter prints it: the program's own font, glyph pixels in the colour and the
  // rest of each cell in colour 0.
  void Text(int row, int column, int colour, const std::string& text) {
    // A temporary machine does the printing. The picture is copied in after the mode is set and
    // copied back after the text is printed, so the art outside the cells survives; the palette is
    // left alone.
    StillHost host;
    Machine machine(host);
    SetGraphicsMode(machine);
    std::copy(picture_.pixels.begin(), picture_.pixels.end(), machine.vga.memory.begin());
    SetTextColour(machine, colour);
    Locate(machine, row, column);
    PrintText(machine, text, false);
    std::copy_n(machine.vga.memory.begin(), picture_.pixels.size(), picture_.pixels.begin());
  }

  // Text laid over art, where the cutter's opaque cells would stamp black boxes: only the glyph
  // pixels are drawn, over a copy one pixel down and right in the shadow colour.
  void Label(int left, int top, int colour, int shadow, const std::string& text) {
    // The shadow goes first so that the text covers it where they overlap.
    GlyphPixels(left + 1, top + 1, shadow, text);
    GlyphPixels(left, top, colour, text);
  }

  void GlyphPixels(int left, int top, int colour, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
      // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
      const auto& rows = Glyph(static_cast<uint8_t>(text[i]));
      const int cell_left = left + 8 * static_cast<int>(i);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
          if (rows[y] & (0x80 >> x)) picture_.Plot(cell_left + x, top + y, colour);
    }
  }

  // Rows and columns count from 1 in cells of 8 pixels. Row 3, column 5 and length 8 cover x 32 to
  // 95 and y 16 to 23. Around them come one pixel of colour 0, a sunken edge and a raised edge,
  // three pixels in all.
  void Slot(int row, int column, int length, int light, int dark) {
    const int x1 = 8 * (column - 1), y1 = 8 * (row - 1);
    const int x2 = x1 + 8 * length - 1, y2 = y1 + 7;
    Fill(x1 - 3, y1 - 3, x2 + 3, y2 + 3, 0);
    Bevel(x1 - 3, y1 - 3, x2 + 3, y2 + 3, light, dark);
    Bevel(x1 - 2, y1 - 2, x2 + 2, y2 + 2, dark, light);
  }

 private:
  Picture& picture_;
};

}  // namespace

// Finished maps stay with the painter, so a later description may place maps from an earlier one.
// What was drawn before a failing line remains in the picture.
void Painter::Run(std::string_view description, std::string_view source) {
  std::istringstream lines{std::string(description)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    try {
      // A map name being set is what marks the lines as map rows; it is empty between maps.
      if (map_name_.empty()) {
        RunLine(line);
      } else {
        ReadMapLine(line);
      }
    } catch (const std::exception& error) {
      throw std::runtime_error(std::string(source) + ":" + std::to_string(number) + ": " +
                               error.what());
    }
  }
  if (!map_name_.empty()) throw std::runtime_error(std::string(source) + ": map without end");
}

const PixelMap& Painter::Map(const std::string& name) const {
  const auto found = maps_.find(name);
  if (found == maps_.end()) throw std::runtime_error("no pixel map named " + name);
  return found->second;
}

void Painter::RunLine(const std::string& line) {
  std::istringstream in(WithoutComment(line));
  std::string command;
  // Blank lines and lines holding just a comment end here.
  if (!(in >> command)) return;
  Drawing drawing(picture_);
  if (command == "colour") {
    const auto n = ReadNumbers(in, 4);
    drawing.Colour(n[0], n[1], n[2], n[3]);
  } else if (command == "ramp") {
    drawing.Ramp(ReadNumbers(in, 8));
  } else if (command == "fill") {
    const auto n = ReadNumbers(in, 5);
    drawing.Fill(n[0], n[1], n[2], n[3], n[4]);
  } else if (command == "box") {
    const auto n = ReadNumbers(in, 5);
    drawing.Box(n[0], n[1], n[2], n[3], n[4]);
  } else if (command == "bevel") {
    const auto n = ReadNumbers(in, 6);
    drawing.Bevel(n[0], n[1], n[2], n[3], n[4], n[5]);
  } else if (command == "gradient") {
    const auto n = ReadNumbers(in, 6);
    drawing.Gradient(n[0], n[1], n[2], n[3], n[4], n[5]);
  } else if (command == "noise") {
    const auto n = ReadNumbers(in, 7);
    drawing.Noise(n[0], n[1], n[2], n[3], n[4], n[5], n[6]);
  } else if (command == "stars") {
    const auto n = ReadNumbers(in, 8);
    drawing.Stars(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
  } else if (command == "sphere") {
    const auto n = ReadNumbers(in, 5);
    drawing.Sphere(n[0], n[1], n[2], n[3], n[4]);
  } else if (command == "hills") {
    drawing.Hills(ReadNumbers(in, 9));
  } else if (command == "bricks") {
    drawing.Bricks(ReadNumbers(in, 10));
  } else if (command == "map") {
    if (!(in >> map_name_)) throw std::runtime_error("map without a name");
    legend_.clear();
    map_rows_.clear();
  } else if (command == "place") {
    std::string name;
    in >> name;
    const auto n = ReadNumbers(in, 2);
    drawing.Place(Map(name), n[0], n[1]);
  } else if (command == "slot") {
    const auto n = ReadNumbers(in, 5);
    drawing.Slot(n[0], n[1], n[2], n[3], n[4]);
  } else if (command == "label") {
    // The numbers are read in a statement of their own because the quoted text must be taken from
    // the stream after them.
    const auto n = ReadNumbers(in, 4);
    drawing.Label(n[0], n[1], n[2], n[3], ReadQuoted(in));
  } else if (command == "text") {
    const auto n = ReadNumbers(in, 3);
    drawing.Text(n[0], n[1], n[2], ReadQuoted(in));
  } else {
    throw std::runtime_error("unknown command " + command);
  }
}

// Comments are not removed here, so "#" can serve as a pixel character. A row is the first word of
// its line, and the words "legend" and "end" cannot be rows.
void Painter::ReadMapLine(const std::string& line) {
  std::istringstream in(line);
  std::string word;
  in >> word;
  if (word == "legend") {
    while (in >> word) {
      if (word.size() < 3 || word[1] != '=') throw std::runtime_error("legend entry " + word);
      // Rows are looked up at "end", so a legend may stand after the rows that use it, and a
      // repeated character takes its latest colour.
      legend_[word[0]] = std::stoi(word.substr(2));
    }
    return;
  }
  if (word != "end") {
    if (word.empty()) throw std::runtime_error("empty row in map " + map_name_);
    map_rows_.push_back(word);
    return;
  }
  PixelMap map;
  map.height = static_cast<int>(map_rows_.size());
  // The longest row sets the width, and shorter ones stay clear on the right: rows of 2 and 4
  // characters make a map 4 wide.
  for (const auto& row : map_rows_) map.width = std::max(map.width, static_cast<int>(row.size()));
  map.pixels.assign(map.width * map.height, PixelMap::kClear);
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < static_cast<int>(map_rows_[y].size()); ++x) {
      const char c = map_rows_[y][x];
      if (c == '.') continue;
      const auto colour = legend_.find(c);
      if (colour == legend_.end())
        throw std::runtime_error(std::string("no legend for '") + c + "' in map " + map_name_);
      map.pixels[y * map.width + x] = colour->second;
    }
  }
  // A map of the same name is replaced. Clearing the name afterwards returns Run to reading
  // commands.
  maps_[map_name_] = std::move(map);
  map_name_.clear();
}
