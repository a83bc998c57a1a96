// The converter as the tests run it: the shipped program, with a fault planted in its file layer
// from SPRCUT_DOS_FAULT ("op:nth:errno-name") before it starts.
#include <cstdio>

#include "dos_faults.h"

int PixraMain(int argc, char** argv);

int main(int argc, char** argv) {
  if (!dos::InjectFaultFromEnvironment()) {
    std::fputs("pixra: SPRCUT_DOS_FAULT must be op:nth:errno-name\n", stderr);
    return 2;
  }
  return PixraMain(argc, argv);
}
