#pragma once

#include "cutter/state.h"

// Prepares the screen and reads the folder settings and the icon, leaving the state as the
// picture menu expects it on its first start. Failures before the graphics mode is set end with
// their own fatal report; later ones end with "No RESUME", as nothing is there to continue yet
// (a missing "ruta.inf" adds a line on standard error that says what to do), and an icon the
// control panel could not paste ends with a report that names its file.
void StartUp(CutterState& s);
