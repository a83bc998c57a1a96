#pragma once

#include <string>

// sprcut --home: makes the user's own installation, $XDG_DATA_HOME/sprcut (by default
// ~/.local/share/sprcut), the current folder, having `make_demo` lay it out the first time. A
// folder of that name that is no installation is left as it is. Returns 0, or 2 after saying on
// standard error why the program cannot start there.
int EnterHomeInstallation(const std::string& make_demo);
