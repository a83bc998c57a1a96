/*
 * Drives the cutter from a scripted queue of idle moments on a virtual clock, then inspects what
 * it left. RunCutterIn returns only when the run is over, so steps are queued beforehand or by
 * earlier steps' actions. Attach must come before a step that presses keys.
 */
#include "cutter_run.h"

#include <algorithm>

#include "cutter/cutter.h"
#include "installation.h"
#include "platform/error.h"
#include "platform/font.h"

namespace fs = std::filesystem;

Installation::Installation() { LayOutInstallation(path(), PIXRA_PATH); }

void StepHost::Idle(std::optional<int64_t> deadline_us) {
  if (steps_.empty()) {
    throw ProgramEnd(3);
  }
  // Taken off the queue before its action runs, so the action may push further steps.
  IdleStep step = std::move(steps_.front());
  steps_.pop_front();
  if (step.action) step.action();
  for (const KeyPress& key : step.keys) machine_->keyboard.Press(key);
  // A step with keys leaves the clock alone; max keeps it from running backwards.
  if (step.keys.empty() && deadline_us) now_us_ = std::max(now_us_, *deadline_us);
}

void StepHost::WaitUntil(int64_t time_us) { now_us_ = std::max(now_us_, time_us); }

void StepHost::Type(std::string_view text) {
  for (char c : text) Keys({{static_cast<uint8_t>(c), 0}});
}

int RunCutterIn(const fs::path& folder, Machine& m) {
  const CurrentFolder current(folder);
  return RunCutter(m);
}

bool ShowsText(const Machine& m, int row, int column, int colour, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto& glyph = Glyph(static_cast<uint8_t>(text[i]));
    // Cells count from 1: row 10, column 15 starts at pixel x 112, y 72.
    const int left = 8 * (column - 1 + static_cast<int>(i));
    const int top = 8 * (row - 1);
    for (int dy = 0; dy < 8; ++dy) {
      for (int dx = 0; dx < 8; ++dx) {
        const int expected = (glyph[dy] >> (7 - dx)) & 1 ? colour : 0;
        if (m.vga.memory[(top + dy) * 320 + left + dx] != expected) return false;
      }
    }
  }
  return true;
}

std::map<std::string, std::vector<uint8_t>> FilesUnder(const fs::path& folder) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Directories are skipped, so an added empty folder goes unnoticed in comparisons.
    if (!entry.is_regular_file()) continue;
    files[fs::relative(entry.path(), folder).string()] = ReadBytes(entry.path());
  }
  return files;
}
