#include "cutter/screen.h"
