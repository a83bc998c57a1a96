/*
 * Shows 320 x 200 indexed frames in an SDL window. Open creates the window, renderer and texture
 * and hands them to a Display, which owns them from then on. Show converts a frame into the
 * texture and calls Refresh, which scales and presents it. The texture keeps the last frame, so
 * Refresh can redraw without a new one.
 */
#define SDL_MAIN_HANDLED
#include "frontend/sdl/display.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/vga.h"

namespace {

// The rows a monitor of the time showed for the 200 lines of the mode: 4:3 at 320 wide.
constexpr int kAspectHeight = 240;

}  // namespace

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string& error) {
  const int height = options.aspect ? kAspectHeight : Vga::kHeight;
  const Uint32 flags = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  SDL_Window* window = SDL_CreateWindow("sprcut", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        Vga::kWidth * options.scale, height * options.scale, flags);
  if (window == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  // Whole pixels, never blurred; presenting in step with the monitor keeps frames untorn.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // SDL reads these hints when the renderer and the texture are created, so both must be set
  // before that.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* texture = renderer == nullptr ? nullptr
                                             : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                 SDL_TEXTUREACCESS_STREAMING,
                                                                 Vga::kWidth, Vga::kHeight);
  if (texture == nullptr) {
    // The message is fetched before the clean-up, whose own SDL calls could replace it.
    error = SDL_GetError();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return nullptr;
  }
  std::unique_ptr<Display> display(new Display(window, renderer, texture, options.aspect));
  // A new texture has undefined contents, so it is filled before Refresh can be called from
  // outside.
  display->Show(ScreenFrame{});
  return display;
}

Display::~Display() {
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void Display::Show(const ScreenFrame& frame) {
  const ColourTable shown = frame.Colours();
  std::array<Uint32, 256> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    // Opaque ARGB: red 255, green 128, blue 0 becomes 0xFFFF8000.
    colours[i] = 0xFF000000u | shown[i][0] << 16 | shown[i][1] << 8 | shown[i][2];
  }
  void* texels = nullptr;
  int pitch = 0;
  // When the lock fails this frame is dropped and the window keeps the one before.
  if (SDL_LockTexture(texture_, nullptr, &texels, &pitch) != 0) return;
  for (int y = 0; y < Vga::kHeight; ++y) {
    // The pitch counts bytes and may exceed the 1280 of a row, so rows are found by byte offset.
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(texels) + y * pitch);
    const uint8_t* source = frame.pixels.data() + y * Vga::kWidth;
    for (int x = 0; x < Vga::kWidth; ++x) row[x] = colours[source[x]];
  }
  SDL_UnlockTexture(texture_);
  Refresh();
}

void Display::Refresh() {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const int picture_height = aspect_ ? kAspectHeight : Vga::kHeight;
  // In 1920 x 1080 with the 4:3 picture this is min(6, 4) = 4, giving 1280 x 960 at (320, 60). In
  // a window smaller than the picture the scale stays 1 and the offsets turn negative, cropping
  // the edges evenly.
  const int scale = std::max(1, std::min(width / Vga::kWidth, height / picture_height));
  const SDL_Rect target = {(width - Vga::kWidth * scale) / 2, (height - picture_height * scale) / 2,
                           Vga::kWidth * scale, picture_height * scale};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void Display::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Refresh();
}
