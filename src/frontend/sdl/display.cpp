/*
 * Shows the 320 x 200 screen in an SDL window and turns window positions back into screen pixels.
 * Show translates colour numbers into a texture, draws the help card over them if there is one,
 * and calls Refresh, which scales the texture onto the output. Refresh and PointerAt share one
 * calculation of the picture's place, so a click lands on the pixel drawn there. The macro must
 * stand before SDL.h, which could otherwise rename main.
 */
#define SDL_MAIN_HANDLED
#include "frontend/sdl/display.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "cutter/help_card.h"
#include "platform/font.h"
#include "platform/vga.h"

namespace {

// The rows a monitor of the time showed for the 200 lines of the mode: 4:3 at 320 wide.
constexpr int kAspectHeight = 240;

// Alpha, red, green and blue from the top byte down, as in the ARGB8888 texture they are written
// to.
constexpr Uint32 kCardPaper = 0xFF102048u;
constexpr Uint32 kCardInk = 0xFFF0F0F0u;
constexpr Uint32 kCardHeading = 0xFFFFD040u;
constexpr Uint32 kCardBorder = 0xFF80A0E0u;

// The picture at the largest whole scale that fits an output of `width` x `height`, centred.
SDL_Rect PictureRect(int width, int height, bool aspect) {
  const int picture_height = aspect ? kAspectHeight : Vga::kHeight;
  // An output of 1920 x 1080 gives min(6, 5) = 5, a picture of 1600 x 1000 at (160, 40); with
  // aspect it is min(6, 4) = 4, 1280 x 960 at (320, 60). In an output smaller than the picture the
  // scale stays 1 and the edges are cut off.
  const int scale = std::max(1, std::min(width / Vga::kWidth, height / picture_height));
  return {(width - Vga::kWidth * scale) / 2, (height - picture_height * scale) / 2,
          Vga::kWidth * scale, picture_height * scale};
}

// The card in the font, one cell in from each edge; a line without a leading blank is a heading,
// except the last.
void DrawCard(const std::vector<std::string>& lines, Uint32* texels, int pitch_pixels) {
  // The two extra cells each way are the margin. The card must fit 40 columns and 25 rows with
  // them, since the writes below are not clipped: 18 lines make 20 rows, 160 pixels high, starting
  // at row 20.
  const int columns = kHelpCardColumns + 2;
  const int rows = static_cast<int>(lines.size()) + 2;
  const int left = (Vga::kWidth - columns * 8) / 2;
  const int top = (Vga::kHeight - rows * 8) / 2;
  for (int y = 0; y < rows * 8; ++y) {
    for (int x = 0; x < columns * 8; ++x) {
      const bool border = x < 2 || y < 2 || x >= columns * 8 - 2 || y >= rows * 8 - 2;
      texels[(top + y) * pitch_pixels + left + x] = border ? kCardBorder : kCardPaper;
    }
  }
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::string& line = lines[row];
    const bool heading = !line.empty() && line[0] != ' ' && row + 1 < lines.size();
    for (size_t column = 0; column < line.size(); ++column) {
      const std::array<uint8_t, 8>& glyph = Glyph(static_cast<uint8_t>(line[column]));
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          // The top bit is the leftmost pixel, so a glyph row of 0x81 inks x = 0 and x = 7; the
          // others keep the paper.
          if ((glyph[y] & (0x80 >> x)) == 0) continue;
          const int px = left + (static_cast<int>(column) + 1) * 8 + x;
          const int py = top + (static_cast<int>(row) + 1) * 8 + y;
          texels[py * pitch_pixels + px] = heading ? kCardHeading : kCardInk;
        }
      }
    }
  }
}

}  // namespace

Display::Display(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, bool aspect)
    : window_(window),
      renderer_(renderer),
      texture_(texture),
      aspect_(aspect),
      crosshair_(SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_CROSSHAIR)) {}

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string& error) {
  // Aspect changes the window and the target rectangle, never the texture: scale 3 opens 960 x 720
  // with it and 960 x 600 without.
  const int height = options.aspect ? kAspectHeight : Vga::kHeight;
  const Uint32 flags = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
  SDL_Window* window =
      SDL_CreateWindow("sprcut - F1: help", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       Vga::kWidth * options.scale, height * options.scale, flags);
  if (window == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  // Whole pixels, never blurred; presenting in step with the monitor keeps frames untorn.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // SDL reads this hint when the renderer is created and the one above when the texture is, so
  // both are set before either.
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  SDL_Texture* texture = renderer == nullptr ? nullptr
                                             : SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                                 SDL_TEXTUREACCESS_STREAMING,
                                                                 Vga::kWidth, Vga::kHeight);
  // Covers a failed renderer as well as a failed texture. The message is copied before the cleanup
  // calls, which could replace it.
  if (texture == nullptr) {
    error = SDL_GetError();
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    return nullptr;
  }
  std::unique_ptr<Display> display(new Display(window, renderer, texture, options.aspect));
  display->Show(ScreenFrame{});
  return display;
}

Display::~Display() {
  // Taken down in reverse order of creation: the texture belongs to the renderer, and the renderer
  // to the window.
  if (crosshair_ != nullptr) SDL_FreeCursor(crosshair_);
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
}

void Display::Show(const ScreenFrame& frame, const std::vector<std::string>* card) {
  const ColourTable shown = frame.Colours();
  std::array<Uint32, 256> colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    // Packs one colour as opaque ARGB: (255, 128, 0) becomes 0xFFFF8000. Doing it once per colour
    // leaves one lookup per pixel.
    colours[i] = 0xFF000000u | shown[i][0] << 16 | shown[i][1] << 8 | shown[i][2];
  }
  void* texels = nullptr;
  int pitch = 0;
  // If the lock fails this frame is dropped, and the window keeps what it last showed.
  if (SDL_LockTexture(texture_, nullptr, &texels, &pitch) != 0) return;
  for (int y = 0; y < Vga::kHeight; ++y) {
    // The pitch is in bytes and may be wider than 320 texels, so each row is found from it.
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(texels) + y * pitch);
    const uint8_t* source = frame.pixels.data() + y * Vga::kWidth;
    for (int x = 0; x < Vga::kWidth; ++x) row[x] = colours[source[x]];
  }
  if (card != nullptr) DrawCard(*card, static_cast<Uint32*>(texels), pitch / 4);
  SDL_UnlockTexture(texture_);
  Refresh();
}

void Display::Refresh() {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const SDL_Rect target = PictureRect(width, height, aspect_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Blackens the bars around the picture, as the back buffer's old contents cannot be relied on
  // after a present.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void Display::ToggleFullscreen() {
  const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  Refresh();
}

ScreenPoint Display::PointerAt(int x, int y) {
  // Events come in window points, which a high-density output may draw with more pixels.
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const SDL_Rect picture = PictureRect(width, height, aspect_);
  const bool over_screen =
      x >= picture.x && y >= picture.y && x < picture.x + picture.w && y < picture.y + picture.h;
  // The cursor is set only when the pointer crosses the picture's edge, not at each movement.
  if (over_screen != crosshair_shown_ && crosshair_ != nullptr) {
    crosshair_shown_ = over_screen;
    SDL_SetCursor(over_screen ? crosshair_ : SDL_GetDefaultCursor());
  }
  // With the picture at (160, 40) and scale 5, the point (165, 45) gives pixel (1, 1). Points in
  // the bars are not clamped: x = 0 gives -32.
  return {(x - picture.x) * Vga::kWidth / picture.w, (y - picture.y) * Vga::kHeight / picture.h};
}
