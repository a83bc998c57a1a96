#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/machine.h"

// The screen, keyboard and sound services through which the cutter reaches the PC. Coordinates,
// colours and counts are the 16-bit values the program passes; the services that can fail throw
// Failure(kIllegalFunctionCall) and leave everything as it was.

void SetGraphicsMode(Machine& m);
void ClearScreen(Machine& m);
void SetTextColour(Machine& m, int colour);
void Locate(Machine& m, int row, int column);
void PrintText(Machine& m, std::string_view text, bool end_line);
void PrintNumber(Machine& m, int16_t value, bool end_line);
// The text of a number on the screen and in sprite files: a blank or "-", the digits, a blank.
std::string NumberText(int16_t value);
int TextRow(const Machine& m);
int TextColumn(const Machine& m);

enum class Shape { kOutline, kFilled };
void DrawLine(Machine& m, int x1, int y1, int x2, int y2, int colour, Shape shape);

// Image blocks: element 0 the width in bits (8 x pixels), element 1 the height, then the pixel
// bytes two to an element, low byte first.
void CaptureBlock(Machine& m, int x1, int y1, int x2, int y2, std::span<int16_t> buffer);
void PasteBlock(Machine& m, int x, int y, std::span<const int16_t> block);
int ReadPixel(const Machine& m, int x, int y);

void SetPaletteEntry(Machine& m, int index, int red, int green, int blue);

// Empty, one character, or byte 0 and a scan code.
std::string PollKey(Machine& m);
void PlayTone(Machine& m, int frequency, float duration_ticks);
void Pause(Machine& m, int32_t seconds);

[[noreturn]] void EndProgram(Machine& m);
