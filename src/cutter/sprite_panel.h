#pragma once

#include <string_view>

#include "cutter/workspace.h"

// The S key: asks a name and the four edges of the rectangle to keep, then writes that part of
// the preview to a sprite file in the sprite folder. An empty name writes nothing; a name with a
// folder in it fails with 64 before the edges are asked.
void SaveSprite(CutterState& s);

// The L key: asks a name, shows that sprite file of the sprite folder beside the preview and
// waits for a key, which stays in the buffer for the next pass.
void LoadSprite(Workspace& w);

// Reads the sprite file at `path` into a fresh block of the size its first value gives and
// pastes it beside the preview. A block that its elements do not hold is not pasted (code 9).
void LoadSpriteIntoPanel(Workspace& w, std::string_view path);
