#include <unistd.h>

// The file layer flushes a disk before it puts a batch of files in place, and Emscripten's C
// library has no such flush. A page's files live in memory until the page stores them in the
// browser, so there is no disk to flush.
extern "C" int syncfs(int /*fd*/) { return 0; }
