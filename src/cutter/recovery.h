#pragma once

#include "cutter/state.h"
#include "platform/error.h"

// The one error recovery, acting by phase: in the picture menu it closes channels 1 to 3 and
// returns so that the caller starts the menu again; in the workspace it shows the failure in the
// message area for a second and returns so that the loop goes on; at start-up, or for a failure
// that arrives while it is still busy with another, the program ends with the fatal report.
void Recover(CutterState& s, const Failure& f);
