#include "cutter/workspace.h"

#include <algorithm>

#include "cutter/control_panel.h"
#include "cutter/editor.h"
#include "cutter/keys.h"
#include "cutter/recovery.h"
#include "cutter/screen_in_view.h"
#include "cutter/sprite_panel.h"
#include "platform/error.h"
#include "platform/letter_case.h"
#include "services/screen.h"

namespace {

struct PanelLine {
  int x1, y1, x2, y2, colour;
  Shape shape;
};

// Later items win where two meet.
constexpr PanelLine kPanelFrame[] = {
    {0, 144, 319, 195, 0, Shape::kFilled},
    {0, 196, 319, 199, 0, Shape::kFilled},
    {1, 144, 317, 195, panel_colour::kMain, Shape::kOutline},
    {0, 144, 0, 196, panel_colour::kQuestion, Shape::kOutline},
    {0, 196, 319, 196, panel_colour::kLabel, Shape::kOutline},
    {0, 143, 319, 143, panel_colour::kLabel, Shape::kOutline},
    {318, 144, 318, 195, panel_colour::kMain, Shape::kOutline},
    {319, 144, 319, 195, panel_colour::kLabel, Shape::kOutline},
};

struct LegendText {
  int row, column, colour;
  const char* text;  // nullptr: the language's legend of Escape
};

constexpr LegendText kLegend[] = {
    {20, 17, panel_colour::kKey, "S"},    {21, 17, panel_colour::kKey, "L"},
    {20, 18, panel_colour::kMain, "AVE"}, {21, 18, panel_colour::kMain, "OAD"},
    {20, 23, panel_colour::kKey, "V"},    {20, 24, panel_colour::kMain, "=+V"},
    {21, 23, panel_colour::kKey, "v"},    {21, 24, panel_colour::kMain, "=-V"},
    {23, 17, panel_colour::kKey, "ESC"},  {23, 21, panel_colour::kMain, nullptr},
    {20, 31, panel_colour::kMain, "X ="}, {21, 31, panel_colour::kMain, "Y ="},
    {23, 31, panel_colour::kMain, "V ="},
};

struct Divider {
  int column, colour;
};

constexpr Divider kDividers[] = {{222, panel_colour::kMain},
                                 {223, panel_colour::kLabel},
                                 {112, panel_colour::kLabel},
                                 {113, panel_colour::kMain}};

void DrawControlPanel(Machine& m) {
  for (const PanelLine& line : kPanelFrame) {
    DrawLine(m, line.x1, line.y1, line.x2, line.y2, line.colour, line.shape);
  }
}

// The block is 52 by 42 pixels, the outline included: one pixel more on each side than the 50 by
// 40 inside that the preview shows.
void CaptureBackground(Workspace& w) {
  CaptureBlock(w.s.machine, w.x + 7, w.y + 6, w.x + 58, w.y + 47, w.background);
}

void DrawLegend(CutterState& s) {
  Machine& m = s.machine;
  for (const LegendText& legend : kLegend) {
    const std::string_view text = legend.text ? legend.text : s.texts.escape_legend;
    PrintAt(m, legend.colour, legend.row, legend.column, text);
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
  // The old and new places overlap, so this has to follow the paste above; otherwise pieces of the
  // old outline would be saved as picture.
  CaptureBackground(w);
}

// The limits keep the outline on the screen and above the panel: after a move y is -6 to 95, so
// its rows lie within 0 to 142, and x is -7 to 260, so its columns lie within 0 to 318. With step
// 5, Up needs y of at least -1. MoveFrame replaces w.key, so a Right waiting behind an Up still
// moves in this pass.
void MoveByKey(Workspace& w) {
  const int step = w.s.step;
  if (w.key == kUpKey && w.y > step - 7) MoveFrame(w, 0, -step);
  if (w.key == kDownKey && w.y < 96 - step) MoveFrame(w, 0, step);
  if (w.key == kLeftKey && w.x > step - 8) MoveFrame(w, -step, 0);
  if (w.key == kRightKey && w.x < 261 - step) MoveFrame(w, step, 0);
}

// The last row of the picture above the panel: a press below it does not take the frame.
constexpr int kPictureBottomRow = 142;

// Puts the frame's centre, the picture's pixel (x + 33, y + 27), under the pointer as far as the
// limits let it, with the erase and capture of a key's move.
void PlaceFrameAt(Workspace& w, ScreenPoint pointer) {
  const int x = std::clamp(pointer.x - 33, -7, 260);
  const int y = std::clamp(pointer.y - 27, -6, 95);
  if (x == w.x && y == w.y) return;
  Machine& m = w.s.machine;
  PasteBlock(m, w.x + 7, w.y + 6, w.background);
  w.x = x;
  w.y = y;
  CaptureBackground(w);
}

void ChangeStep(Workspace& w, int turns_up, int turns_down) {
  for (int i = 0; i < turns_up; ++i) {
    if (w.s.step <= 4) ++w.s.step;
  }
  for (int i = 0; i < turns_down; ++i) {
    if (w.s.step >= 2) --w.s.step;
  }
}

void ChangeStepByKey(Workspace& w) { ChangeStep(w, w.key == "V" ? 1 : 0, w.key == "v" ? 1 : 0); }

// A drag that starts on the picture goes on following the pointer over the panel.
void FollowMouse(Workspace& w) {
  const MouseReport mouse = PollMouse(w.s.machine);
  if (mouse.left_presses > 0 && mouse.first_press_at.y <= kPictureBottomRow) w.dragging = true;
  if (w.dragging) PlaceFrameAt(w, mouse.at);
  if (!mouse.left_held) w.dragging = false;
  ChangeStep(w, mouse.wheel_up, mouse.wheel_down);
}

// The mouse does nothing in the prompts and messages: what it did meanwhile is dropped.
void DropMouse(Workspace& w) {
  PollMouse(w.s.machine);
  w.dragging = false;
}

// The preview is captured before the outline is drawn, so it never shows the outline.
void RefreshFrameAndPreview(Workspace& w) {
  Machine& m = w.s.machine;
  CaptureBlock(m, w.x + 8, w.y + 7, w.x + 57, w.y + 46, w.preview);
  DrawLine(m, w.x + 7, w.y + 6, w.x + 58, w.y + 47, w.frame_colour, Shape::kOutline);
  PasteBlock(m, kPreview.left, kPreview.top, w.preview);
  DrawLine(m, kPreviewBox.left, kPreviewBox.top, kPreviewBox.right, kPreviewBox.bottom,
           panel_colour::kPreviewBox, Shape::kOutline);
}

void AskToLeave(CutterState& s) {
  Machine& m = s.machine;
  ClearMessageArea(m);
  SetTextColour(m, panel_colour::kQuestion);
  Locate(m, 21, 12);
  PrintText(m, s.texts.leave_question, false);
  Locate(m, 21, 35);
  if (EditLine(s, 2, CharacterClass::kLettersAndNumbers, "") == s.texts.leave_answer) {
    ClearScreen(m);
    EndProgram(m);
  }
  for (int i = 0; i < 5; ++i) PollKey(m);
  ClearMessageArea(m);
}

// The size test keeps out the empty text and the two-byte keys.
bool IsLetterKey(const std::string& key, char upper_case_letter) {
  return key.size() == 1 && dos::AsciiUpper(key[0]) == upper_case_letter;
}

// Always another colour than the picture's at (1, 1), within 5 to 254.
int FrameColour(int picture_colour) {
  // Colour 0 gives 5 and 249 gives 254; 250 is lowered first and gives 245, as 255 gives 250.
  if (picture_colour >= 250) picture_colour -= 10;
  return picture_colour + 5;
}

}  // namespace

void EnterWorkspace(Workspace& w) {
  Machine& m = w.s.machine;
  w.frame_colour = FrameColour(ReadPixel(m, 1, 1));
  w.s.phase = Phase::kWorkspace;
  m.screen_in_view = screen_in_view::kWorkspace;
  DrawControlPanel(m);
  CaptureBackground(w);
  DropMouse(w);
}

void RunWorkspacePass(Workspace& w) {
  DrawLegend(w.s);
  PrintValues(w);
  w.key = PollKey(w.s.machine);
  MoveByKey(w);
  FollowMouse(w);
  ChangeStepByKey(w);
  RefreshFrameAndPreview(w);
  const bool saves = IsLetterKey(w.key, 'S');
  const bool loads = IsLetterKey(w.key, 'L');
  const bool leaves = w.key == kEscapeKey;
  if (saves) SaveSprite(w.s);
  if (loads) LoadSprite(w);
  if (leaves) AskToLeave(w.s);
  if (saves || loads || leaves) DropMouse(w);
}

void RunWorkspace(CutterState& s) {
  Workspace w(s);
  EnterWorkspace(w);
  while (true) {
    try {
      RunWorkspacePass(w);
    } catch (const Failure& failure) {
      Recover(s, failure);
      DropMouse(w);
    }
  }
}
