#pragma once

#include <string_view>

#include "formats/panel_colours.h"
#include "platform/machine.h"
#include "services/screen.h"

// The control panel that covers rows 143 to 199 of the workspace, and what lies in it.

// Where the inside of the frame is shown on every pass, and what a saved sprite is cut from.
constexpr PixelRect kPreview{5, 150, 54, 189};
// The box drawn in panel_colour::kPreviewBox one pixel around the preview.
constexpr PixelRect kPreviewBox{kPreview.left - 1, kPreview.top - 1, kPreview.right + 1,
                                kPreview.bottom + 1};
// The box where prompts and messages go, cleared before and after each of them. It covers the
// icon, the legend and the values, but neither the preview nor the panel's frame.
constexpr PixelRect kMessageArea{56, 145, 316, 194};

// The top-left corner of the icon.
constexpr int kIconX = 63;
constexpr int kIconY = 151;

void ClearMessageArea(Machine& m);

// `text` in `colour` at `row`, `column`, ending the line, as every panel text is drawn.
void PrintAt(Machine& m, int colour, int row, int column, std::string_view text);
