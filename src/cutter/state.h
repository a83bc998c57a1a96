#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/file_channels.h"
#include "platform/machine.h"

// The three folder prefixes from "ruta.inf"; a path is a prefix followed directly by a name.
struct FolderSettings {
  std::string data;
  std::string sprites;
  std::string pictures;
};

// The state through which start-up, the menu, the editor, the workspace and the recovery steer
// one another. Lives for the whole run.
struct CutterState {
  explicit CutterState(Machine& m) : machine(m) {}

  Machine& machine;
  int phase = 0;          // 0 start-up, 1 picture menu, 2 cutting workspace
  int menu_mode = 1;      // 1 SCI picture, 2 palette file and screen image file
  int name_accepted = 0;  // 1 when the last entry ended with Enter
  int step = 2;           // pixels per frame move, 1 to 5
  bool recovery_active = false;
  FolderSettings folders;
  std::array<int16_t, 1301> icon{};
  FileChannels channels;
};
