#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cutter/texts.h"
#include "platform/file_channels.h"
#include "platform/machine.h"

// The three folder prefixes from "ruta.inf"; a path is a prefix followed directly by a name.
struct FolderSettings {
  std::string data;
  std::string sprites;
  std::string pictures;
};

// What the program is doing, which decides where the recovery goes on.
enum class Phase { kStartUp = 0, kPictureMenu = 1, kWorkspace = 2 };

// How the menu asks for the picture: an SCI picture ("PIXR.DAT", one name), or a palette file
// and a screen image file ("PIXRA.DAT", two names). The comma key switches.
enum class MenuMode { kSciPicture = 1, kPaletteAndImage = 2 };

// Whether the line editor's last entry ended with Enter; the comma key that switches the menu
// back to its SCI screen makes it kNo.
enum class NameAccepted { kNo = 0, kYes = 1 };

// The state through which start-up, the menu, the editor, the workspace and the recovery steer
// one another. Lives for the whole run.
struct CutterState {
  explicit CutterState(Machine& m, Language language = Language::kSpanish)
      : machine(m), texts(TextsIn(language)) {}

  Machine& machine;
  const Texts& texts;
  Phase phase = Phase::kStartUp;
  MenuMode menu_mode = MenuMode::kSciPicture;
  NameAccepted name_accepted = NameAccepted::kNo;
  int step = 2;  // pixels per frame move, 1 to 5
  bool recovery_active = false;
  FolderSettings folders;
  std::array<int16_t, 1301> icon{};
  FileChannels channels;
};
