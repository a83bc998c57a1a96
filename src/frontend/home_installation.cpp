/*
 * Finds the user's own installation folder, has another program lay it out when nothing can be
 * found at that path, and makes it the current folder. An entry named ruta.inf is the test of an
 * installation, both for a folder just made and for one already there. The change of folder comes
 * last, so a failed check leaves the process where it was.
 */
#include "frontend/home_installation.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/folder_index.h"
#include "platform/shell.h"

namespace {

// Where the XDG base directories put an application's own data; a relative XDG_DATA_HOME is to
// be ignored.
std::optional<std::string> HomeInstallationFolder() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // An unset, empty or relative value falls through to HOME; /data gives /data/sprcut.
  if (data_home != nullptr && data_home[0] == '/') return std::string(data_home) + "/sprcut";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/share/sprcut";
  return std::nullopt;
}

bool IsInstallation(const std::string& folder) {
  return dos::FindEntry(folder, "ruta.inf").has_value();
}

}  // namespace

int EnterHomeInstallation(const std::string& make_demo) {
  const std::optional<std::string> folder = HomeInstallationFolder();
  if (!folder) {
    std::fputs("sprcut: --home needs HOME or XDG_DATA_HOME to find your installation\n", stderr);
    return 2;
  }
  if (access(folder->c_str(), F_OK) != 0) {
    // make_demo says what it made, or why it cannot; its success shows in the folder.
    RunHostProgram(make_demo, {*folder}, HostEnvironment());
    if (!IsInstallation(*folder)) {
      std::fprintf(stderr, "sprcut: your installation could not be laid out in %s\n",
                   folder->c_str());
      return 2;
    }
  } else if (!IsInstallation(*folder)) {
    std::fprintf(stderr,
                 "sprcut: %s is there but holds no ruta.inf, so it is no installation; nothing in "
                 "it was changed. Move it away and sprcut --home lays out a new one there\n",
                 folder->c_str());
    return 2;
  }
  // This moves the whole process, so relative file names used afterwards are looked up in the
  // installation.
  if (chdir(folder->c_str()) != 0) {
    std::fprintf(stderr, "sprcut: cannot start in %s: %s\n", folder->c_str(), std::strerror(errno));
    return 2;
  }
  return 0;
}
