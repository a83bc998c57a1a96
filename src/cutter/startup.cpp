#include "cutter/startup.h"

#include <array>
#include <cstdio>
#include <string>

#include "cutter/control_panel.h"
#include "cutter/folder_settings.h"
#include "cutter/recovery.h"
#include "formats/sprite_file.h"
#include "platform/error.h"
#include "services/fatal_report.h"
#include "services/screen.h"

namespace {

constexpr const char* kNoInstallation =
    "sprcut: there is no ruta.inf in this folder, so it is no installation: start sprcut in an "
    "installation folder, or lay one out with make_demo ~/sprcut and start sprcut there (or "
    "start sprcut --home)\n";

// Started outside an installation, the fatal report alone says neither what is missing nor what
// to do about it.
FolderSettings ReadSettingsOrExplain(FileChannels& channels) {
  try {
    return ReadFolderSettings(channels);
  } catch (const Failure& f) {
    if (f.code() == kFileNotFound) std::fputs(kNoInstallation, stderr);
    throw;
  }
}

// The block must fit between the icon's place in the panel and the screen's bottom-right corner,
// and within the elements the icon is read into.
bool IconFitsPanel(const std::array<int16_t, 1301>& icon) {
  const int width = icon[0] / 8;
  const int height = icon[1];
  if (width <= 0 || height <= 0) return false;
  if (kIconX + width > Vga::kWidth || kIconY + height > Vga::kHeight) return false;
  return BlockElements(width, height) <= icon.size();
}

}  // namespace

void StartUp(CutterState& s) {
  Machine& m = s.machine;
  try {
    ClearScreen(m);
    SetGraphicsMode(m);
  } catch (const Failure& f) {
    FatalErrorReport(m, f.code(), "start-up");
  }

  // The recovery takes every failure from here; in this phase it ends the program.
  try {
    s.folders = ReadSettingsOrExplain(s.channels);
    const std::string icon_path = s.folders.data + "ICONO.DAT";
    ReadSpriteFile(s.channels, icon_path, s.icon);
    // An icon the panel cannot paste would fail at every pass of the workspace, so it is
    // refused here, naming the file.
    if (!IconFitsPanel(s.icon)) FatalErrorReport(m, kIllegalFunctionCall, icon_path);
    s.menu_mode = MenuMode::kSciPicture;
    s.name_accepted = NameAccepted::kNo;
  } catch (const Failure& f) {
    Recover(s, f);
  }
}
