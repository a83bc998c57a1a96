#include "cutter/workspace.h"

#include <cctype>

#include "cutter/editor.h"
#include "cutter/keys.h"
#include "cutter/recovery.h"
#include "cutter/sprite_panel.h"
#include "platform/error.h"
#include "services/screen.h"

namespace {

struct PanelLine {
  int x1, y1, x2, y2, colour;
  Shape shape;
};

// Later items win where two meet.
constexpr PanelLine kPanelFrame[] = {
    {0, 144, 319, 195, 0, Shape::kFilled},      {0, 196, 319, 199, 0, Shape::kFilled},
    {1, 144, 317, 195, 138, Shape::kOutline},   {0, 144, 0, 196, 139, Shape::kOutline},
    {0, 196, 319, 196, 140, Shape::kOutline},   {0, 143, 319, 143, 140, Shape::kOutline},
    {318, 144, 318, 195, 138, Shape::kOutline}, {319, 144, 319, 195, 140, Shape::kOutline},
};

struct LegendText {
  int row, column, colour;
  const char* text;
};

constexpr LegendText kLegend[] = {
    {20, 17, 141, "S"},   {21, 17, 141, "L"},      {20, 18, 138, "AVE"}, {21, 18, 138, "OAD"},
    {20, 23, 141, "V"},   {20, 24, 138, "=+V"},    {21, 23, 141, "v"},   {21, 24, 138, "=-V"},
    {23, 17, 141, "ESC"}, {23, 21, 138, "= MENU"}, {20, 31, 138, "X ="}, {21, 31, 138, "Y ="},
    {23, 31, 138, "V ="},
};

struct Divider {
  int column, colour;
};

constexpr Divider kDividers[] = {{222, 138}, {223, 140}, {112, 140}, {113, 138}};

void DrawControlPanel(Machine& m) {
  for (const PanelLine& line : kPanelFrame) {
    DrawLine(m, line.x1, line.y1, line.x2, line.y2, line.colour, line.shape);
  }
}

void CaptureBackground(Workspace& w) {
  CaptureBlock(w.s.machine, w.x + 7, w.y + 6, w.x + 58, w.y + 47, w.background);
}

void DrawLegend(CutterState& s) {
  Machine& m = s.machine;
  for (const LegendText& legend : kLegend) {
    PrintAt(m, legend.colour, legend.row, legend.column, legend.text);
  }
  for (const Divider& divider : kDividers) {
    DrawLine(m, divider.column, 148, divider.column, 191, divider.colour, Shape::kOutline);
  }
  PasteBlock(m, kIconX, kIconY, s.icon);
}

void PrintValues(Workspace& w) {
  Machine& m = w.s.machine;
  SetTextColour(m, 15);
  Locate(m, 21, 35);
  PrintNumber(m, static_cast<int16_t>(w.y), true);
  Locate(m, 20, 35);
  PrintNumber(m, static_cast<int16_t>(w.x), true);
  Locate(m, 23, 35);
  PrintNumber(m, static_cast<int16_t>(w.s.step), true);
}

// Erases the outline, moves, and takes the next key at once, so that a key waiting behind an
// arrow can still act in this pass.
void MoveFrame(Workspace& w, int dx, int dy) {
  Machine& m = w.s.machine;
  PasteBlock(m, w.x + 7, w.y + 6, w.background);
  w.x += dx;
  w.y += dy;
  w.key = PollKey(m);
  CaptureBackground(w);
}

void MoveByKey(Workspace& w) {
  const int step = w.s.step;
  if (w.key == kUpKey && w.y > step - 7) MoveFrame(w, 0, -step);
  if (w.key == kDownKey && w.y < 96 - step) MoveFrame(w, 0, step);
  if (w.key == kLeftKey && w.x > step - 8) MoveFrame(w, -step, 0);
  if (w.key == kRightKey && w.x < 261 - step) MoveFrame(w, step, 0);
}

void ChangeStep(Workspace& w) {
  if (w.key == "V" && w.s.step <= 4) ++w.s.step;
  if (w.key == "v" && w.s.step >= 2) --w.s.step;
}

// The preview is captured before the outline is drawn, so it never shows the outline.
void RefreshFrameAndPreview(Workspace& w) {
  Machine& m = w.s.machine;
  CaptureBlock(m, w.x + 8, w.y + 7, w.x + 57, w.y + 46, w.preview);
  DrawLine(m, w.x + 7, w.y + 6, w.x + 58, w.y + 47, w.frame_colour, Shape::kOutline);
  PasteBlock(m, 5, 150, w.preview);
  DrawLine(m, 4, 149, 55, 190, 142, Shape::kOutline);
}

void AskToLeave(CutterState& s) {
  Machine& m = s.machine;
  ClearMessageArea(m);
  SetTextColour(m, 139);
  Locate(m, 21, 12);
  PrintText(m, "\xA8VOLVER AL MENU (S/N)?", false);
  Locate(m, 21, 35);
  if (EditLine(s, 2, 1, "") == "S ") {
    ClearScreen(m);
    EndProgram(m);
  }
  for (int i = 0; i < 5; ++i) PollKey(m);
  ClearMessageArea(m);
}

bool IsLetterKey(const std::string& key, char upper_case_letter) {
  return key.size() == 1 && std::toupper(static_cast<unsigned char>(key[0])) == upper_case_letter;
}

// Always another colour than the picture's at (1, 1), within 5 to 254.
int FrameColour(int picture_colour) {
  if (picture_colour >= 250) picture_colour -= 10;
  return picture_colour + 5;
}

}  // namespace

void EnterWorkspace(Workspace& w) {
  Machine& m = w.s.machine;
  w.frame_colour = FrameColour(ReadPixel(m, 1, 1));
  w.s.phase = 2;
  DrawControlPanel(m);
  CaptureBackground(w);
}

void RunPass(Workspace& w) {
  DrawLegend(w.s);
  PrintValues(w);
  w.key = PollKey(w.s.machine);
  MoveByKey(w);
  ChangeStep(w);
  RefreshFrameAndPreview(w);
  if (IsLetterKey(w.key, 'S')) SaveSprite(w.s);
  if (IsLetterKey(w.key, 'L')) LoadSprite(w);
  if (w.key == kEscapeKey) AskToLeave(w.s);
}

void RunWorkspace(CutterState& s) {
  Workspace w(s);
  EnterWorkspace(w);
  while (true) {
    try {
      RunPass(w);
    } catch (const Failure& failure) {
      Recover(s, failure);
    }
  }
}

void ClearMessageArea(Machine& m) { DrawLine(m, 56, 145, 316, 194, 0, Shape::kFilled); }

void PrintAt(Machine& m, int colour, int row, int column, std::string_view text) {
  SetTextColour(m, colour);
  Locate(m, row, column);
  PrintText(m, text, true);
}
