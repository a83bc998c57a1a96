#pragma once

#include "cutter/state.h"

// The cutting workspace: the frame over the picture, its preview, and the save, load and leave
// keys. Runs until the user leaves; a failure in a pass goes to the recovery and the loop goes on.
[[noreturn]] void RunWorkspace(CutterState& s);
