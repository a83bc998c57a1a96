#include "installation_folder.h"

#include "cutter/cutter.h"
#include "installation.h"

Installation::Installation(Converter converter) {
  LayOutInstallation(path(),
                     converter == Converter::kShipped ? PIXRA_PATH : PIXRA_WITH_FAULTS_PATH);
}

int RunCutterIn(const std::filesystem::path& folder, Machine& m) {
  const CurrentFolder current(folder);
  return RunCutter(m);
}
