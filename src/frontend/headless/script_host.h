#pragma once

#include <cstdint>
#include <istream>
#include <optional>

#include "frontend/headless/script.h"
#include "platform/host.h"
#include "platform/machine.h"

// The exit status of a run whose script was used up while the program still ran.
constexpr int kScriptUsedUpStatus = 3;
// The exit status of a run that a bad script stopped (before the program starts, or when a shot,
// a dump or the trace cannot be written).
constexpr int kBadScriptStatus = 2;

// Reads the whole script once, keeping nothing of it, so that a bad line stops the run before
// the program starts. False, with the line named on standard error, when a line is bad.
bool CheckScript(std::istream& script);

// A host on virtual time that plays a key script: each idle moment of the program runs the next
// step, read from the script as the run goes. Attach the machine it serves before the program
// runs.
class ScriptHost : public Host {
 public:
  explicit ScriptHost(std::istream& script) : script_(script) {}

  void Attach(Machine& machine) { machine_ = &machine; }

  int64_t NowUs() override { return now_us_; }
  // Runs one step. With the script used up it lets a pause's deadline run out first, once, and
  // ends the run with kScriptUsedUpStatus at the idle moment after; a trace that has failed ends
  // it with kBadScriptStatus.
  void Idle(std::optional<int64_t> deadline_us) override;
  void WaitUntil(int64_t time_us) override;

 private:
  void Run(const Step& step);

  ScriptReader script_;
  Step step_;
  bool deadline_ran_out_ = false;
  int64_t now_us_ = 0;
  Machine* machine_ = nullptr;
};
