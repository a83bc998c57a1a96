#pragma once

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
