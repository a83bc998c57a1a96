#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

// The screen, keyboard and sound services through which the cutter reaches the PC. Coordinates,
// colours and counts are the 16-bit values the program passes; the services that can fail throw
// Failure(kIllegalFunctionCall) and leave everything as it was.

// The state every screen of the cutter starts from: mode 13h with every pixel 0 and the default
// palette, the cursor in row 1, column 1, text colour 15.
void SetGraphicsMode(Machine& m);
// Every pixel 0 and the cursor home; the colour registers stay, so a loaded palette survives.
void ClearScreen(Machine& m);
// The colour of the glyph pixels drawn from now on; fails outside 0 to 255.
void SetTextColour(Machine& m, int colour);
// Fails outside rows 1 to 25 and columns 1 to 40.
void Locate(Machine& m, int row, int column);
// Draws opaque 8x8 cells from the cursor. A text longer than the rest of the row (or of 256
// characters or more) starts on the next row unless the cursor is in column 1; a line end on
// row 24 or 25 scrolls rows 1 to 24 and leaves row 25 alone.
void PrintText(Machine& m, std::string_view text, bool end_line);
// Prints NumberText(value) as PrintText does.
void PrintNumber(Machine& m, int16_t value, bool end_line);
// The text of a number on the screen and in sprite files: a blank or "-", the digits, a blank.
std::string NumberText(int16_t value);
// Where the next character goes: after the last column of a row, that is column 1 of the next
// row (row 24 from rows 24 and 25, where the line end scrolls).
int TextRow(const Machine& m);
int TextColumn(const Machine& m);

// A rectangle of screen pixels, both corners included.
struct PixelRect {
  int left, top, right, bottom;
};

enum class Shape { kOutline, kFilled };
// The cutter's boxes and divider lines, corners in any order and both included; the part that
// lies off the screen is left out, and the colour is the low 8 bits of `colour`.
void DrawLine(Machine& m, int x1, int y1, int x2, int y2, int colour, Shape shape);

// Image blocks: element 0 the width in bits (8 x pixels), element 1 the height, then the pixel
// bytes two to an element, low byte first. This is how many elements a block of `width` x
// `height` pixels fills.
size_t BlockElements(size_t width, size_t height);
// A block's size in pixels as a paste reads elements 0 and 1 of `block`, which holds both: each
// unsigned, the width in bits less any odd bits.
struct BlockSize {
  int width, height;
};
BlockSize BlockSizeOf(std::span<const int16_t> block);
// Whether `block` holds its width, its height and every pixel byte that a paste reads.
bool HoldsWholeBlock(std::span<const int16_t> block);
// Writes the block of the w x h `pixels` (row after row from the top) into the first
// BlockElements(w, h) elements of `block`; an odd pixel count leaves the last high byte 0.
void PackBlock(int width, int height, std::span<const uint8_t> pixels, std::span<int16_t> block);
// The pixels of a block that HoldsWholeBlock, row after row from the top.
std::vector<uint8_t> UnpackBlock(std::span<const int16_t> block);

// Fails when the rectangle leaves the screen or `buffer` holds fewer than 4 + w x h bytes. With
// an odd pixel count the high byte of the last element keeps what it held.
void CaptureBlock(Machine& m, int x1, int y1, int x2, int y2, std::span<int16_t> buffer);
// An opaque copy with its top-left at (x, y). Fails, drawing nothing, when the block does not
// lie wholly on the screen (an empty block included) or holds fewer pixels than its header says.
void PasteBlock(Machine& m, int x, int y, std::span<const int16_t> block);
// -1 off the screen, so that callers need not check their coordinates.
int ReadPixel(const Machine& m, int x, int y);

// Four port writes as the program makes them: the index to 0x3C8, then red, green and blue to
// 0x3C9, each as its low byte; the colour table keeps 6 bits of each.
void SetPaletteEntry(Machine& m, int index, int red, int green, int blue);

// Never waits: empty, one character, or byte 0 and a scan code. The sixth empty poll in a row and
// every one after it are idle moments of the host, and a key it presses then comes at the next
// poll.
std::string PollKey(Machine& m);
// The mouse since the last poll. Never waits and is never an idle moment: the program polls it
// beside the keyboard, whose polls are.
MouseReport PollMouse(Machine& m);
// Queues a tone of `frequency` Hz (0: silence) for 22 x `duration_ticks` units of about 2.6 ms,
// first waiting until a sounding tone has less than 2 ms left, and returns while it sounds. A
// duration of 0 silences the speaker and drops what is queued. Fails for 1 to 36 Hz or a
// negative frequency, and for a duration below 0 or of 65536 ticks or more.
void PlayTone(Machine& m, int frequency, float duration_ticks);
// Waits for a key pressed after the call (0 seconds), or at most 18 n + n / 5 ticks, rounded.
// The key stays in the buffer after those already waiting.
void Pause(Machine& m, int32_t seconds);
// Pause(m, 0) that a left press ends as well; a key that ends it stays in the buffer, a press
// is used up.
void PauseForKeyOrClick(Machine& m);

// Silences the speaker, puts back the text screen and ends the program with `status`; the open
// files close as the program's state is left. The fatal error report ends this way with 255.
[[noreturn]] void EndProgram(Machine& m, int status = 0);
