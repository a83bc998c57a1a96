#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/shell.h"
#include "platform/speaker.h"
#include "platform/vga.h"

// The console's text state: the cursor (row 1 to 25, column 1 to 41, where 41 means after the
// last column) and the colour of the glyph pixels.
struct TextCursor {
  int row = 1;
  int column = 1;
  uint8_t colour = 15;
};

// A model of the PC that the programs run on. Plain data plus the behaviour every front end
// shares; it knows nothing of the cutter.
struct Machine {
  explicit Machine(Host& host) : host(host) {}

  int64_t NowUs() const { return host.NowUs(); }
  double NowTicks() const { return static_cast<double>(NowUs()) / kTickUs; }

  // One line of the event trace ("tone 3.0 200 4"), when a trace is kept.
  void Trace(const std::string& line) const;

  Host& host;
  Vga vga;
  Keyboard keyboard;
  Mouse mouse;
  Speaker speaker;
  TextCursor text;
  // The environment that commands are started with, "NAME=value" entries.
  std::vector<std::string> environment;
  // The programs that commands run inside this process; none where the host starts processes.
  std::vector<BuiltInProgram> built_in_programs;
  std::ostream* trace = nullptr;
  // What the program says it shows, for the front end's help; empty until it says. The machine
  // does not read it.
  std::string_view screen_in_view;
};
