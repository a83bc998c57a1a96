/*
 * Text, boxes and image blocks are drawn here straight into the bytes of `m.vga.memory`, and keys,
 * mouse and tones pass through the same `Machine`. Text goes through the shared cursor `m.text`:
 * `PrintText` draws a cell, advances the column and ends the line when a row is full, which may
 * scroll the screen. Block and drawing calls ignore that cursor and either clip to the screen or
 * check their bounds before they touch a pixel. Waiting is done by handing control to `m.host` in
 * loops that recheck their condition. The program ends by an exception thrown from `EndProgram`.
 */
#include "services/screen.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/error.h"
#include "platform/font.h"

// Image blocks keep two pixel bytes to an element, low byte first, and are copied row by row as
// bytes; that layout is the host's own only on a little-endian machine.
static_assert(std::endian::native == std::endian::little);

namespace {

// The cursor may also rest at column 41: the row is full, and its line end is put off until
// another character or an explicit line end comes.
constexpr int kLastColumn = 40;
constexpr int kScrollRows = 24;
constexpr int kCellPixels = 8;

// Checks nothing, so callers clip or test the coordinates first; x = 5, y = 2 is byte 645.
uint8_t* Pixel(Machine& m, int x, int y) { return &m.vga.memory[y * Vga::kWidth + x]; }

bool OnScreen(int x, int y) { return x >= 0 && x < Vga::kWidth && y >= 0 && y < Vga::kHeight; }

// The scrolled area is 24 x 8 x 320 = 61440 bytes, and row 25 begins right after it. The upper
// 58880 bytes are filled from 2560 bytes further on; source and target overlap, hence memmove.
void ScrollTextUp(Vga& vga) {
  uint8_t* screen = vga.memory.data();
  constexpr int kScrollBytes = kScrollRows * kCellPixels * Vga::kWidth;
  constexpr int kCellRowBytes = kCellPixels * Vga::kWidth;
  std::memmove(screen, screen + kCellRowBytes, kScrollBytes - kCellRowBytes);
  std::memset(screen + kScrollBytes - kCellRowBytes, 0, kCellRowBytes);
}

void EndLine(Machine& m) {
  m.text.column = 1;
  if (m.text.row < kScrollRows) {
    ++m.text.row;
  } else {
    // From row 25 this takes the cursor up to row 24, the row that the scroll has just blanked.
    m.text.row = kScrollRows;
    ScrollTextUp(m.vga);
  }
}

// Needs a column of 1 to 40: at 41 the cell would begin at x = 320 and spill into the left edge of
// the next pixel rows.
void DrawCharacter(Machine& m, uint8_t code) {
  const std::array<uint8_t, 8>& glyph = Glyph(code);
  int left = (m.text.column - 1) * kCellPixels;
  int top = (m.text.row - 1) * kCellPixels;
  for (int row = 0; row < kCellPixels; ++row) {
    uint8_t* line = Pixel(m, left, top + row);
    for (int column = 0; column < kCellPixels; ++column) {
      // The highest bit of a glyph byte is its leftmost pixel.
      bool set = (glyph[row] & (0x80 >> column)) != 0;
      line[column] = set ? m.text.colour : 0;
    }
  }
}

void FillRow(Machine& m, int y, int x1, int x2, uint8_t colour) {
  if (y < 0 || y >= Vga::kHeight) return;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, Vga::kWidth - 1);
  // A span wholly off the screen ends up reversed by the clipping; its negative length would
  // become a huge count in memset.
  if (x1 > x2) return;
  std::memset(Pixel(m, x1, y), colour, x2 - x1 + 1);
}

void FillColumn(Machine& m, int x, int y1, int y2, uint8_t colour) {
  if (x < 0 || x >= Vga::kWidth) return;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, Vga::kHeight - 1);
  for (int y = y1; y <= y2; ++y) *Pixel(m, x, y) = colour;
}

void Silence(Machine& m) {
  m.speaker.Silence(m.NowUs());
  m.host.SoundSilence();
  char line[48];
  std::snprintf(line, sizeof line, "silence %.1f", m.NowTicks());
  m.Trace(line);
}

}  // namespace

void SetGraphicsMode(Machine& m) {
  m.vga.SetGraphicsMode();
  m.text = TextCursor{};
}

void ClearScreen(Machine& m) {
  // In text mode the video memory is left alone and just the cursor goes home.
  if (m.vga.mode == Vga::Mode::kGraphics) {
    std::fill_n(m.vga.memory.begin(), Vga::kScreenBytes, uint8_t{0});
  }
  m.text.row = 1;
  m.text.column = 1;
}

void SetTextColour(Machine& m, int colour) {
  if (colour < 0 || colour > 255) throw Failure(kIllegalFunctionCall);
  m.text.colour = static_cast<uint8_t>(colour);
}

void Locate(Machine& m, int row, int column) {
  if (row < 1 || row > 25 || column < 1 || column > kLastColumn) {
    throw Failure(kIllegalFunctionCall);
  }
  m.text.row = row;
  m.text.column = column;
}

void PrintText(Machine& m, std::string_view text, bool end_line) {
  int columns_left = kLastColumn + 1 - m.text.column;
  // From column 36 five characters still fit, so a text of six moves down first. At column 41
  // nothing fits, yet an empty text does not count as too long and so causes no extra line end.
  bool too_long = text.size() >= 256 || static_cast<int>(text.size()) > columns_left;
  if (too_long && m.text.column != 1) EndLine(m);
  for (char c : text) {
    // Wrapping before a character, not after one, lets a text of exactly 40 characters with
    // `end_line` move down one row instead of two.
    if (m.text.column > kLastColumn) EndLine(m);
    DrawCharacter(m, static_cast<uint8_t>(c));
    ++m.text.column;
  }
  if (end_line) EndLine(m);
}

std::string NumberText(int16_t value) {
  std::string text = value < 0 ? "-" : " ";
  text += std::to_string(std::abs(static_cast<int>(value)));
  text += ' ';
  return text;
}

void PrintNumber(Machine& m, int16_t value, bool end_line) {
  PrintText(m, NumberText(value), end_line);
}

int TextRow(const Machine& m) {
  if (m.text.column <= kLastColumn) return m.text.row;
  return std::min(m.text.row + 1, kScrollRows);
}

int TextColumn(const Machine& m) { return m.text.column <= kLastColumn ? m.text.column : 1; }

void DrawLine(Machine& m, int x1, int y1, int x2, int y2, int colour, Shape shape) {
  auto value = static_cast<uint8_t>(colour & 0xFF);
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (shape == Shape::kFilled) {
    // Rows are clipped before the loop, so a box reaching far off the screen costs no more than
    // 200 passes.
    for (int y = std::max(top, 0); y <= std::min(bottom, Vga::kHeight - 1); ++y) {
      FillRow(m, y, left, right, value);
    }
    return;
  }
  FillRow(m, top, left, right, value);
  FillRow(m, bottom, left, right, value);
  FillColumn(m, left, top, bottom, value);
  FillColumn(m, right, top, bottom, value);
}

// The sum rounds an odd pixel count up: 3 x 3 pixels take 5 elements and the header 2, together 7.
size_t BlockElements(size_t width, size_t height) { return 2 + (width * height + 1) / 2; }

BlockSize BlockSizeOf(std::span<const int16_t> block) {
  // The cast comes before the division, so a stored -8 reads as 65528 bits, a width of 8191.
  return {static_cast<uint16_t>(block[0]) / 8, static_cast<uint16_t>(block[1])};
}

// A block of width or height 0 passes here with its two header elements alone; `PasteBlock`
// refuses it separately.
bool HoldsWholeBlock(std::span<const int16_t> block) {
  if (block.size() < 2) return false;
  const auto [width, height] = BlockSizeOf(block);
  return BlockElements(width, height) <= block.size();
}

// Neither span is checked: `pixels` must hold width x height bytes and `block` the elements that
// `BlockElements` gives. Pixels 1, 2, 3 become the elements 0x0201 and 0x0003.
void PackBlock(int width, int height, std::span<const uint8_t> pixels, std::span<int16_t> block) {
  block[0] = static_cast<int16_t>(width * 8);
  block[1] = static_cast<int16_t>(height);
  const size_t count = static_cast<size_t>(width) * height;
  for (size_t i = 0; i < count; i += 2) {
    const unsigned second = i + 1 < count ? pixels[i + 1] : 0;
    block[2 + i / 2] = static_cast<int16_t>(pixels[i] | second << 8);
  }
}

std::vector<uint8_t> UnpackBlock(std::span<const int16_t> block) {
  const auto [width, height] = BlockSizeOf(block);
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const auto element = static_cast<uint16_t>(block[2 + i / 2]);
    pixels[i] = static_cast<uint8_t>(i % 2 == 0 ? element & 0xFF : element >> 8);
  }
  return pixels;
}

void CaptureBlock(Machine& m, int x1, int y1, int x2, int y2, std::span<int16_t> buffer) {
  int left = std::min(x1, x2), right = std::max(x1, x2);
  int top = std::min(y1, y2), bottom = std::max(y1, y2);
  // A rectangle that leaves the screen would read outside it; callers never ask for one.
  if (!OnScreen(left, top) || !OnScreen(right, bottom)) throw Failure(kIllegalFunctionCall);
  int width = right - left + 1;
  int height = bottom - top + 1;
  // Tested before the first write, so a failure leaves the buffer unchanged.
  if (buffer.size() < BlockElements(width, height)) throw Failure(kIllegalFunctionCall);
  buffer[0] = static_cast<int16_t>(width * 8);
  buffer[1] = static_cast<int16_t>(height);
  // Rows follow each other without padding, so with an odd width a row can start in the high byte
  // of an element: at width 3 the second row starts at byte 3.
  auto* pixels = reinterpret_cast<uint8_t*>(buffer.data() + 2);
  for (int row = 0; row < height; ++row) {
    std::memcpy(pixels + row * width, Pixel(m, left, top + row), width);
  }
}

void PasteBlock(Machine& m, int x, int y, std::span<const int16_t> block) {
  if (block.size() < 2) throw Failure(kIllegalFunctionCall);
  // Read unsigned, as the adapter copy does: a negative size is a huge one and lands off screen.
  const auto [width, height] = BlockSizeOf(block);
  // The position is tested before the far corner, which keeps the sums small; both corners on the
  // screen mean that the whole rectangle is.
  if (width == 0 || height == 0 || !OnScreen(x, y) || !OnScreen(x + width - 1, y + height - 1)) {
    throw Failure(kIllegalFunctionCall);
  }
  // Never read past the block, whatever its header claims.
  if (!HoldsWholeBlock(block)) throw Failure(kIllegalFunctionCall);
  const auto* pixels = reinterpret_cast<const uint8_t*>(block.data() + 2);
  for (int row = 0; row < height; ++row) {
    std::memcpy(Pixel(m, x, y + row), pixels + row * width, width);
  }
}

int ReadPixel(const Machine& m, int x, int y) {
  if (!OnScreen(x, y)) return -1;
  return m.vga.memory[y * Vga::kWidth + x];
}

void SetPaletteEntry(Machine& m, int index, int red, int green, int blue) {
  m.vga.OutPort(0x3C8, static_cast<uint8_t>(index & 0xFF));
  m.vga.OutPort(0x3C9, static_cast<uint8_t>(red & 0xFF));
  m.vga.OutPort(0x3C9, static_cast<uint8_t>(green & 0xFF));
  m.vga.OutPort(0x3C9, static_cast<uint8_t>(blue & 0xFF));
}

std::string PollKey(Machine& m) {
  std::optional<KeyPress> key = m.keyboard.Take();
  if (!key) {
    if (m.keyboard.Waiting()) m.host.Idle(std::nullopt);
    return {};
  }
  if (key->character != 0) return std::string(1, static_cast<char>(key->character));
  // The braces build a string of two characters; a zero-terminated literal would end at the
  // leading byte 0.
  return std::string{'\0', static_cast<char>(key->scan)};
}

MouseReport PollMouse(Machine& m) { return m.mouse.Poll(); }

void PlayTone(Machine& m, int frequency, float duration_ticks) {
  bool bad_frequency = frequency < 0 || (frequency >= 1 && frequency <= 36);
  // Written so that a NaN duration fails as well.
  bool bad_duration = !(duration_ticks >= 0 && duration_ticks < 65536);
  // Both arguments are checked before any waiting or sound, so a bad call leaves the current tone
  // playing.
  if (bad_frequency || bad_duration) throw Failure(kIllegalFunctionCall);
  if (duration_ticks == 0) {
    Silence(m);
    return;
  }
  int64_t queued_until = m.speaker.queued_until_us();
  if (queued_until - m.NowUs() > kToneAllButEndedUs) {
    m.host.WaitUntil(queued_until - kToneAllButEndedUs);
  }
  int units = static_cast<int>(std::lround(kToneUnitsPerTick * duration_ticks));
  // The time is read again because the wait above may have moved it on.
  Tone tone = m.speaker.Queue(m.NowUs(), frequency, units);
  m.host.SoundTone(tone);
  char line[64];
  std::snprintf(line, sizeof line, "tone %.1f %d %d", tone.start_us / kTickUs, frequency, units);
  m.Trace(line);
}

void Pause(Machine& m, int32_t seconds) {
  // Counting presses instead of looking into the buffer keeps keys already waiting there from
  // ending the pause.
  uint64_t presses_before = m.keyboard.presses();
  std::optional<int64_t> deadline;
  if (seconds > 0) {
    // 3 seconds give 54.6, rounded to 55 ticks. A negative count sets no deadline, just as 0 does.
    double ticks = std::round(18.0 * seconds + seconds / 5.0);
    deadline = m.NowUs() + std::llround(ticks * kTickUs);
  }
  while (m.keyboard.presses() == presses_before) {
    if (deadline && m.NowUs() >= *deadline) return;
    m.host.Idle(deadline);
  }
}

void PauseForKeyOrClick(Machine& m) {
  const uint64_t keys_before = m.keyboard.presses();
  const uint64_t clicks_before = m.mouse.presses();
  while (m.keyboard.presses() == keys_before && m.mouse.presses() == clicks_before) {
    m.host.Idle(std::nullopt);
  }
  // Runs however the wait ended, so after a key, too, the mouse report gathered so far is dropped.
  m.mouse.Poll();
}

void EndProgram(Machine& m, int status) {
  Silence(m);
  m.vga.SetTextMode();
  m.text.row = 1;
  m.text.column = 1;
  // Unwinding the stack runs the destructors on the way out; a handler that catches everything in
  // between must pass this on, or the program goes on running.
  throw ProgramEnd(status);
}
