#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "temp_folder.h"

// The cutter run in this process over an installation folder, on virtual time, so that a test
// can press keys, inject file faults and look at the screen at every idle moment.

// A fresh demo installation ("ruta.inf", DATA/, SPRITES/, PICS/ with the converter), removed
// afterwards.
class Installation {
 public:
  Installation();

  const std::filesystem::path& path() const { return folder_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return path() / name; }

 private:
  TempFolder folder_;
};

// What one idle moment brings: an action run first, then key presses.
struct IdleStep {
  std::function<void()> action;
  std::vector<KeyPress> keys;
};

// Plays steps, one per idle moment. Time moves only when the program waits; an idle moment
// without keys lets a pause's deadline pass. With the steps used up the run ends with status 3.
class StepHost : public Host {
 public:
  int64_t NowUs() override { return now_us_; }
  void Idle(std::optional<int64_t> deadline_us) override;
  void WaitUntil(int64_t time_us) override;

  void Attach(Machine& machine) { machine_ = &machine; }

  void Push(std::function<void()> action, std::vector<KeyPress> keys) {
    steps_.push_back({std::move(action), std::move(keys)});
  }
  void Keys(std::vector<KeyPress> keys) { Push(nullptr, std::move(keys)); }
  // One idle moment per character.
  void Type(std::string_view text);
  void At(std::function<void()> action) { Push(std::move(action), {}); }
  bool used_up() const { return steps_.empty(); }

 private:
  std::deque<IdleStep> steps_;
  int64_t now_us_ = 0;
  Machine* machine_ = nullptr;
};

constexpr KeyPress kEnterKey{13, 0};
constexpr KeyPress kEscapeKey{27, 0};
constexpr KeyPress kBackspaceKey{8, 0};
constexpr KeyPress kCommaKey{',', 0};
constexpr KeyPress kUpKey{0, scan::kUp};
constexpr KeyPress kDownKey{0, scan::kDown};
constexpr KeyPress kLeftKey{0, scan::kLeft};
constexpr KeyPress kRightKey{0, scan::kRight};

// Runs the cutter in `folder` from start-up to its end and returns its exit status; the current
// folder is put back afterwards.
int RunCutterIn(const std::filesystem::path& folder, Machine& m);

// Whether the screen shows `text` at the text cell `row`, `column`, glyph pixels in `colour` and
// the rest of each cell in colour 0.
bool ShowsText(const Machine& m, int row, int column, int colour, std::string_view text);

// Every file under `folder` with its bytes, by path relative to it.
std::map<std::string, std::vector<uint8_t>> FilesUnder(const std::filesystem::path& folder);
