#pragma once

// Places on the screen that the cutter's control panel takes, which a picture or a sprite made
// for the cutter has to allow for.
namespace panel_place {

// The lowest row the selection frame's outline reaches; the panel covers the rows below it.
constexpr int kLowestFrameRow = 142;

// The top-left corner of a sprite the L key shows beside the preview.
constexpr int kLoadedSpriteX = 58;
constexpr int kLoadedSpriteY = 150;

}  // namespace panel_place
