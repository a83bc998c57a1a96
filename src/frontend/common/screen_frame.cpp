/*
 * Compares and copies what the adapter shows, and paces a front end by two kept frames.
 */
#include "frontend/common/screen_frame.h"

#include <algorithm>

bool ScreenFrame::Shows(const Vga& vga) const {
  const bool vga_graphics = vga.mode == Vga::Mode::kGraphics;
  if (graphics != vga_graphics) return false;
  if (!graphics) return true;
  return registers == vga.Registers() &&
         std::equal(pixels.begin(), pixels.end(), vga.memory.begin());
}

void ScreenFrame::Take(const Vga& vga) {
  graphics = vga.mode == Vga::Mode::kGraphics;
  if (!graphics) return;
  std::copy_n(vga.memory.begin(), pixels.size(), pixels.begin());
  registers = vga.Registers();
}

ColourTable ScreenFrame::Colours() const {
  return graphics ? ScaleColours(registers) : ColourTable{};
}

// A new picture gives kDrawing, then kShow if it holds still, then kResting. One that changes and
// returns to the shown picture ends in kResting without another kShow.
FramePacing::Moment FramePacing::AtIdle(const Vga& vga) {
  if (!last_idle_.Shows(vga)) {
    last_idle_.Take(vga);
    return Moment::kDrawing;
  }
  if (shown_.Shows(vga)) return Moment::kResting;
  shown_.Take(vga);
  return Moment::kShow;
}
