#pragma once

#include <optional>

#include "platform/error.h"

// The code of the Failure that `action` throws, or 0 when it ends without one.
template <typename Action>
int FailureCode(Action&& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure.code();
  }
  return 0;
}

// The exit status of the ProgramEnd that `action` throws, or none when it returns.
template <typename Action>
std::optional<int> EndStatus(Action&& action) {
  try {
    action();
  } catch (const ProgramEnd& end) {
    return end.status();
  }
  return std::nullopt;
}
