#include "frontend/headless/script_host.h"

#include <cstdio>
#include <string>

#include "frontend/headless/screen_files.h"
#include "platform/error.h"

namespace {

template <class... Handlers>
struct Overload : Handlers... {
  using Handlers::operator()...;
};

}  // namespace

void ScriptHost::Idle(std::optional<int64_t> deadline_us) {
  if (next_step_ < steps_.size()) {
    Run(steps_[next_step_++]);
    return;
  }
  if (deadline_us && *deadline_us > now_us_ && !deadline_ran_out_) {
    deadline_ran_out_ = true;
    now_us_ = *deadline_us;
    return;
  }
  throw ProgramEnd(kScriptUsedUpStatus);
}

void ScriptHost::WaitUntil(int64_t time_us) {
  if (time_us > now_us_) now_us_ = time_us;
}

void ScriptHost::Run(const Step& step) {
  const auto write_failed = [&step](const std::string& path) {
    std::fprintf(stderr, "script:%d: cannot write %s\n", step.line, path.c_str());
    throw ProgramEnd(kBadScriptStatus);
  };
  std::visit(Overload{
                 [this](const PressStep& press) {
                   for (const ScriptKey& key : press.keys) {
                     if (key.modifier) {
                       machine_->keyboard.PressModifier();
                     } else {
                       machine_->keyboard.Press(key.press);
                     }
                   }
                 },
                 [this](const WaitStep& wait) { now_us_ += wait.duration_us; },
                 [&](const ShotStep& shot) {
                   if (!WriteShot(machine_->vga, shot.path)) write_failed(shot.path);
                 },
                 [&](const DumpStep& dump) {
                   if (!WriteDump(machine_->vga, dump.path)) write_failed(dump.path);
                 },
             },
             step.action);
}
