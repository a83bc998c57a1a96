#pragma once

#include "cutter/state.h"

// The picture menu from its start until the named picture is on the screen in its own colours.
// A failure leaves it at once; the caller hands it to the recovery and calls the menu again.
void RunPictureMenu(CutterState& s);
