/*
 * Fills installations for tests; the current folder is restored even when RunCutter throws.
 */
#include "installation_folder.h"

#include "cutter/cutter.h"
#include "installation.h"

Installation::Installation() { LayOutInstallation(path(), PIXRA_PATH); }

int RunCutterIn(const std::filesystem::path& folder, Machine& m) {
  const CurrentFolder current(folder);
  return RunCutter(m);
}
