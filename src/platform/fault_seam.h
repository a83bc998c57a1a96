#pragma once

// Where tests make the file layer fail as a healthy disk never does. The programs never set a
// hook: only a test-only library does (InjectFault).
namespace dos {

struct Fault {
  enum Op { kOpen, kRead, kWrite, kClose, kRename, kLink } op;
  int nth;
  int host_errno;
};

// Asked before each operation: the host errno the operation is to fail with, or 0.
using FaultHook = int (*)(Fault::Op op);
void SetFaultHook(FaultHook hook);

// The hook's answer for `op`, or 0 without a hook.
int TakeFault(Fault::Op op);

}  // namespace dos
