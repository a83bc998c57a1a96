#pragma once

#include "cutter/texts.h"
#include "platform/machine.h"

// Runs the sprite cutter on the machine from start-up to its end, its texts in `language`;
// returns the exit status (0 when the user leaves, 255 after the fatal error report, or the
// status a front end ended the run with).
int RunCutter(Machine& m, Language language = Language::kSpanish);
