#include "services/fatal_report.h"

#include <cstdio>
#include <string>

#include "platform/error.h"
#include "services/screen.h"

namespace {
// Long enough that the key that caused the failure is released before the buffer is emptied.
constexpr int64_t kSettleUs = 100'000;
}  // namespace

void FatalErrorReport(Machine& m, int code, std::string_view place) {
  std::string line = std::string(ErrorText(code)) + " in " + std::string(place);
  PrintText(m, "", true);
  PrintText(m, line, true);
  std::fprintf(stderr, "%s\n", line.c_str());
  PrintText(m, "", true);
  PrintText(m, "Hit any key to return to system", false);
  m.host.WaitUntil(m.NowUs() + kSettleUs);
  m.keyboard.Clear();
  Pause(m, 0);
  EndProgram(m, 255);
}
