#include "cutter/cutter.h"

#include "cutter/menu.h"
#include "cutter/recovery.h"
#include "cutter/startup.h"
#include "cutter/state.h"
#include "cutter/workspace.h"
#include "platform/error.h"

int RunCutter(Machine& m, Language language) {
  CutterState s(m, language);
  try {
    StartUp(s);
    // The menu start is a continuation point: after a failure the recovery closes the menu's
    // files and the menu begins again from its start.
    for (;;) {
      try {
        RunPictureMenu(s);
        break;
      } catch (const Failure& f) {
        Recover(s, f);
      }
    }
    RunWorkspace(s);
  } catch (const ProgramEnd& end) {
    return end.status();
  }
}
