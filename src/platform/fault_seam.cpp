#include "platform/fault_seam.h"

namespace dos {
namespace {

// One for the process, as a test plants faults for code deep inside the layer to meet.
FaultHook fault_hook = nullptr;

}  // namespace

void SetFaultHook(FaultHook hook) { fault_hook = hook; }

int TakeFault(Fault::Op op) { return fault_hook == nullptr ? 0 : fault_hook(op); }

}  // namespace dos
