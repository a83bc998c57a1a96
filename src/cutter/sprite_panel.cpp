#include "cutter/sprite_panel.h"

#include <new>
#include <span>
#include <string>

#include "cutter/control_panel.h"
#include "cutter/editor.h"
#include "formats/panel_places.h"
#include "formats/sprite_file.h"
#include "platform/error.h"
#include "services/screen.h"

namespace {

// The loaded sprite's channel; the sprite file reader and writer keep their own.
constexpr int kLoadChannel = 5;
// The largest last index the writer gives for a rectangle inside the preview.
constexpr int kWorkBound = 1595;

// The name typed into the name field at row 20, column 23, without the blanks that pad it.
std::string AskSpriteName(CutterState& s) {
  SetTextColour(s.machine, panel_colour::kMain);
  Locate(s.machine, 20, 23);
  return TypedText(EditLine(s, 13, CharacterClass::kLettersAndNumbers, ""));
}

void ShowNamePrompt(CutterState& s) {
  Machine& m = s.machine;
  ClearMessageArea(m);
  PrintAt(m, panel_colour::kLabel, 20, 15, "Sprite: ");
  PrintAt(m, panel_colour::kLabel, 21, 15, s.texts.example_sprite);
}

// A whole number, "-" and up to three digits or four digits; an empty field is 0. Anything else
// is refused before a file is touched.
int ParseEdge(std::string_view text) {
  if (text.empty()) return 0;
  const bool negative = text.front() == '-';
  std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty()) throw Failure(kIllegalFunctionCall);
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') throw Failure(kIllegalFunctionCall);
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

int AskEdge(CutterState& s, std::string_view label) {
  PrintAt(s.machine, panel_colour::kLabel, 22, 15, label);
  SetTextColour(s.machine, panel_colour::kMain);
  Locate(s.machine, 22, 31);
  return ParseEdge(TypedText(EditLine(s, 5, CharacterClass::kNumbers, "")));
}

std::vector<int16_t> ZeroBlock(int size) {
  try {
    return std::vector<int16_t>(size, 0);
  } catch (const std::bad_alloc&) {
    throw Failure(kOutOfMemory);
  }
}

}  // namespace

void SaveSprite(CutterState& s) {
  Machine& m = s.machine;
  ShowNamePrompt(s);
  const std::string name = AskSpriteName(s);
  if (name.empty()) {
    ClearMessageArea(m);
    return;
  }
  // Sprites are written into the sprite folder only: a "/" in the name could reach any file,
  // the settings beside the folders among them.
  if (name.find('/') != std::string::npos) throw Failure(kBadFileName);
  PrintAt(m, panel_colour::kMain, 23, 15, s.texts.enter_is_zero);
  const int right_adjustment = AskEdge(s, s.texts.right_adjustment);
  const int bottom_trim = AskEdge(s, s.texts.bottom_trim);
  const int left_trim = AskEdge(s, s.texts.left_trim);
  const int top_trim = AskEdge(s, s.texts.top_trim);
  WriteSpriteFile(m, s.channels, s.folders.sprites + name, kPreview, right_adjustment, bottom_trim,
                  left_trim, top_trim, kWorkBound);
  ClearMessageArea(m);
}

void LoadSprite(Workspace& w) {
  CutterState& s = w.s;
  Machine& m = s.machine;
  ShowNamePrompt(s);
  const std::string name = AskSpriteName(s);
  PrintAt(m, panel_colour::kLabel, 22, 15, "Load:");
  PrintAt(m, panel_colour::kMain, 22, 21, s.texts.load_help_first);
  PrintAt(m, panel_colour::kMain, 23, 15, s.texts.load_help_second);
  LoadSpriteIntoPanel(w, s.folders.sprites + name);
  // The key that ends the wait stays in the buffer: the next pass acts on it.
  PauseForKeyOrClick(m);
  ClearMessageArea(m);
}

void LoadSpriteIntoPanel(Workspace& w, std::string_view path) {
  FileChannels& channels = w.s.channels;
  channels.Close(kLoadChannel);
  channels.OpenForInput(kLoadChannel, path);
  const int16_t last_index = InputNumber(channels, kLoadChannel);
  if (last_index < 0) throw Failure(kSubscriptOutOfRange);
  w.loaded_sprite = ZeroBlock(last_index + 1);
  ReadSpriteFile(channels, path, w.loaded_sprite);
  channels.Close(kLoadChannel);
  if (!HoldsWholeBlock(w.loaded_sprite)) throw Failure(kSubscriptOutOfRange);
  PasteBlock(w.s.machine, panel_place::kLoadedSpriteX, panel_place::kLoadedSpriteY,
             w.loaded_sprite);
}
