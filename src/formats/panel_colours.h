#pragma once

// The five colours the cutter draws its control panel in. They are indexes into the picture's
// own colour table, not colours of their own: a picture meant for cutting gives these registers
// colours that show against black.
namespace panel_colour {

// The panel's main colour: its inner frame, the legend's words, one divider of each pair and
// the names typed into it.
constexpr int kMain = 138;
// The leave question with its answer, and the panel's left edge.
constexpr int kQuestion = 139;
// The prompts' labels, the panel's outer edges and the other divider of each pair.
constexpr int kLabel = 140;
// The key letters of the legend.
constexpr int kKey = 141;
// The box around the preview.
constexpr int kPreviewBox = 142;

}  // namespace panel_colour
