#pragma once

#include <array>
#include <cstdint>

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

// The five run from kMain to kPreviewBox.
constexpr int kFirst = kMain;
constexpr int kCount = kPreviewBox - kMain + 1;

constexpr bool Includes(int index) { return index >= kFirst && index < kFirst + kCount; }

// The standard 6-bit red, green and blue of the five, in order from kMain: what every sample
// picture gives its panel, and what an imported picture gets.
constexpr std::array<std::array<uint8_t, 3>, kCount> kStandard = {{
    {46, 50, 60},
    {63, 38, 18},
    {30, 42, 63},
    {63, 58, 18},
    {28, 63, 36},
}};

}  // namespace panel_colour
