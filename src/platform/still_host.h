#pragma once

#include <cstdint>
#include <optional>

#include "platform/host.h"

// A host for a machine that only draws (the resource tools, benchmarks, fuzzing): no time
// passes, no key comes, nothing is shown or heard.
class StillHost : public Host {
 public:
  int64_t NowUs() override { return 0; }
  void Idle(std::optional<int64_t> /*deadline_us*/) override {}
  void WaitUntil(int64_t /*time_us*/) override {}
};
