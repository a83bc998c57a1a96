#include "installation_folder.h"

#include "cutter/cutter.h"
#include "installation.h"

Installation::Installation(Language language) { LayOutInstallation(path(), PIXRA_PATH, language); }

int RunCutterIn(const std::filesystem::path& folder, Machine& m) {
  const CurrentFolder current(folder);
  return RunCutter(m);
}
