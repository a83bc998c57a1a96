#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/common/screen_frame.h"
#include "platform/mouse.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;

struct DisplayOptions {
  int scale = 3;
  bool fullscreen = false;
  bool aspect = false;  // pixels 1.2 times taller than wide, the 4:3 picture of a monitor
};

// The window that shows the screen, scaled by a whole number and centred on black.
class Display {
 public:
  // Opens the window; nullptr with the reason in `error` when that fails.
  static std::unique_ptr<Display> Open(const DisplayOptions& options, std::string& error);
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;
  ~Display();

  // Draws the frame through its colour registers (6-bit values widened to 8 bits as a VGA's
  // converter does), with the `card` lines over it when given, and presents it.
  void Show(const ScreenFrame& frame, const std::vector<std::string>* card = nullptr);
  // Presents the last frame again, after the window was uncovered or changed size.
  void Refresh();
  // Alt+Enter: full screen on the desktop's resolution, the picture centred at a whole scale.
  void ToggleFullscreen();
  // The screen pixel under the window point (x, y) of a mouse event, through the scale, the black
  // border and the 4:3 rows; beyond the screen's edges on the border. Shows the crosshair pointer
  // over the screen and the usual one on the border.
  ScreenPoint PointerAt(int x, int y);

 private:
  Display(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, bool aspect);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  bool aspect_;
  SDL_Cursor* crosshair_;
  bool crosshair_shown_ = false;
};
