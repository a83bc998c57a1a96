#include "cutter/cutter.h"

int RunCutter(Machine& /*m*/) { return 0; }
