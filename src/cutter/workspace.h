#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cutter/state.h"

// What the workspace keeps beside the shared state, for the rest of the run: failures leave it
// as they found it, so the loop goes on with the frame where it was.
struct Workspace {
  explicit Workspace(CutterState& state) : s(state) {}

  CutterState& s;
  int x = 0;  // frame position, -7 to 260
  int y = 0;  // frame position, -6 to 95
  int frame_colour = 0;
  std::string key;
  bool dragging = false;  // the left button went down on the picture and is still held
  std::array<int16_t, 1501> background{};  // the picture under the outline
  std::array<int16_t, 1501> preview{};     // the 50 x 40 pixels inside the frame
  std::vector<int16_t> loaded_sprite;      // the block the L key read last
};

// Takes the frame colour, enters the workspace phase, draws the control panel and keeps the picture
// under the first outline.
void EnterWorkspace(Workspace& w);

// One pass of the loop: legend and values, one key, the moves by key and by mouse, the step, the
// frame and preview redrawn, then the save, load and leave keys. Failures leave the pass to the
// loop top.
void RunWorkspacePass(Workspace& w);

// The whole workspace: the entry and then passes for ever, each failure shown by the recovery.
[[noreturn]] void RunWorkspace(CutterState& s);
