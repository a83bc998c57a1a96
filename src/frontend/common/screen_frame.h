#pragma once

#include <array>
#include <cstdint>

#include "platform/vga.h"

// What the screen shows: the pixels and colour registers in the graphics mode; the text mode
// shows black.
struct ScreenFrame {
  bool graphics = false;
  std::array<uint8_t, Vga::kScreenBytes> pixels{};
  ColourTable registers{};

  // Whether the adapter shows the same picture now; compared at every idle moment, so that a
  // frame is drawn only when something changed.
  bool Shows(const Vga& vga) const;
  // Keeps what the adapter shows now.
  void Take(const Vga& vga);
  // The 8-bit red, green and blue that each pixel value shows: the registers scaled, all black
  // in the text mode.
  ColourTable Colours() const;
};

// When a front end shows a frame: only at an idle moment that finds the screen as the idle
// moment before it did, so that what the user sees is the program's resting picture (the
// editor's cursor mark drawn, the workspace's frame complete), never a picture half-way through
// a redraw.
class FramePacing {
 public:
  enum class Moment {
    kDrawing,  // the screen changed since the last idle moment: let the program go on
    kShow,     // the program rests on a picture not shown yet: show shown(), then wait
    kResting,  // the program rests on the picture shown: wait
  };

  Moment AtIdle(const Vga& vga);
  const ScreenFrame& shown() const { return shown_; }

 private:
  ScreenFrame last_idle_;
  ScreenFrame shown_;
};
