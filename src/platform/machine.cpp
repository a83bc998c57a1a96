/*
 * Writes trace lines to an optional stream and drops them without one.
 */
#include "platform/machine.h"

#include <ostream>

void Machine::Trace(const std::string& line) const {
  if (trace == nullptr) return;
  *trace << line << '\n';
}
