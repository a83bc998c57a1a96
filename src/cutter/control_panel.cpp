/*
 * Blanks the message box with a filled rectangle of colour 0 and prints coloured text at a given
 * cell.
 */
#include "cutter/control_panel.h"

void ClearMessageArea(Machine& m) {
  DrawLine(m, kMessageArea.left, kMessageArea.top, kMessageArea.right, kMessageArea.bottom, 0,
           Shape::kFilled);
}

void PrintAt(Machine& m, int colour, int row, int column, std::string_view text) {
  SetTextColour(m, colour);
  Locate(m, row, column);
  PrintText(m, text, true);
}
