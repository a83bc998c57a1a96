/*
 * Called from the callers' catch blocks, it either returns normally, so that the menu or workspace
 * can go on, or ends in the fatal report. A flag in the shared state is up for as long as this
 * work lasts.
 */
#include "cutter/recovery.h"

#include "cutter/control_panel.h"
#include "services/fatal_report.h"
#include "services/screen.h"

namespace {

void ShowFailureMessage(CutterState& s, int code) {
  Machine& m = s.machine;
  ClearMessageArea(m);
  SetTextColour(m, 15);
  if (code == kFileNotFound) {
    // The text has 27 characters in both languages, so from column 12 it ends in column 38.
    Locate(m, 21, 12);
    PrintText(m, s.texts.no_such_file, true);
  } else {
    Locate(m, 21, 15);
    PrintText(m, "Error", true);
  }
  Pause(m, 1);
  ClearMessageArea(m);
}

}  // namespace

void Recover(CutterState& s, const Failure& f) {
  Machine& m = s.machine;
  if (s.recovery_active) FatalErrorReport(m, f.code(), "error recovery");
  s.recovery_active = true;
  try {
    s.channels.Close(1);
    if (s.phase == Phase::kWorkspace) ShowFailureMessage(s, f.code());
    if (s.phase == Phase::kPictureMenu) {
      s.channels.Close(2);
      s.channels.Close(3);
    }
  } catch (const Failure& during) {
    FatalErrorReport(m, during.code(), "error recovery");
  }

  // Only the menu and the workspace have a place to go on from.
  if (s.phase == Phase::kStartUp) FatalErrorReport(m, kNoResume, "start-up");
  // StartUp leaves kNo for the first start; a menu started again after a failure finds kYes.
  if (s.phase == Phase::kPictureMenu) s.name_accepted = NameAccepted::kYes;
  s.recovery_active = false;
}
