/*
 * Checks a key script in one pass, then plays it as the program's clock and input. Each idle call
 * takes one step from the reader, and Run turns it into key presses, pointer changes, a picture or
 * dump of the screen, or a jump in virtual time. Idle and Run stop the run by throwing ProgramEnd
 * with the exit status. The machine must be attached before the first idle call.
 */
#include "frontend/headless/script_host.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <variant>

#include "frontend/headless/screen_files.h"
#include "platform/error.h"

namespace {

void ReportBadLine(const ScriptReader& script) {
  std::fprintf(stderr, "script:%d: %s\n", script.error_line(), script.error().c_str());
}

}  // namespace

bool CheckScript(std::istream& script) {
  ScriptReader reader(script);
  Step step;
  // Next returns false at a bad line too, so only error_line() tells that from the end of the
  // script.
  while (reader.Next(step)) {
  }
  if (reader.error_line() == 0) return true;
  ReportBadLine(reader);
  return false;
}

void ScriptHost::Idle(std::optional<int64_t> deadline_us) {
  // A trace that can no longer be written ends the run; the caller says why.
  if (machine_->trace != nullptr && !*machine_->trace) throw ProgramEnd(kBadScriptStatus);
  if (script_.Next(step_)) {
    Run(step_);
    return;
  }
  // A line checked before the run can still fail to be read, or change on disk.
  if (script_.error_line() != 0) {
    ReportBadLine(script_);
    throw ProgramEnd(kBadScriptStatus);
  }
  // At time 1000 with a deadline of 5000, this call moves the clock to 5000 and the next one ends
  // the run, even if it brings a later deadline.
  if (deadline_us && *deadline_us > now_us_ && !deadline_ran_out_) {
    deadline_ran_out_ = true;
    now_us_ = *deadline_us;
    return;
  }
  throw ProgramEnd(kScriptUsedUpStatus);
}

void ScriptHost::WaitUntil(int64_t time_us) {
  // A time already past is ignored, so this call cannot turn the clock back.
  if (time_us > now_us_) now_us_ = time_us;
}

void ScriptHost::Run(const Step& step) {
  bool written = true;
  std::string path;
  if (const auto* press = std::get_if<PressStep>(&step.action)) {
    for (const ScriptKey& key : press->keys) {
      if (key.modifier) {
        machine_->keyboard.PressModifier();
      } else {
        machine_->keyboard.Press(key.press);
      }
    }
  } else if (const auto* wait = std::get_if<WaitStep>(&step.action)) {
    now_us_ += wait->duration_us;
  } else if (const auto* shot = std::get_if<ShotStep>(&step.action)) {
    path = shot->path;
    written = WriteShot(machine_->vga, path);
  } else if (const auto* dump = std::get_if<DumpStep>(&step.action)) {
    path = dump->path;
    written = WriteDump(machine_->vga, path);
  } else if (const auto* mouse = std::get_if<MouseStep>(&step.action)) {
    Mouse& pointer = machine_->mouse;
    // The move comes first, so that the button goes down at the new point.
    if (mouse->moves) pointer.MoveTo(mouse->to.x, mouse->to.y);
    if (mouse->press) pointer.PressLeft();
    if (mouse->release) pointer.ReleaseLeft();
    pointer.TurnWheel(mouse->wheel_notches);
  }
  if (!written) {
    std::fprintf(stderr, "script:%d: cannot write %s\n", step.line, path.c_str());
    throw ProgramEnd(kBadScriptStatus);
  }
}
