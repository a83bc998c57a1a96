/*
 * Sets up a demo installation with the chosen converter in a temporary folder, and runs the cutter
 * from a given folder.
 */
#include "installation_folder.h"

#include "cutter/cutter.h"
#include "installation.h"

Installation::Installation(Language language, Converter converter) {
  LayOutInstallation(path(), converter == Converter::kShipped ? PIXRA_PATH : PIXRA_WITH_FAULTS_PATH,
                     language);
}

int RunCutterIn(const std::filesystem::path& folder, Machine& m) {
  const CurrentFolder current(folder);
  return RunCutter(m);
}
