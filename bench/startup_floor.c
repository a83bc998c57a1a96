/* startup_floor FILE...: the least a program can do to start the cutter: read each of its
 * resource files whole, then end. The cutter's start-up to its first menu frame is measured
 * against it. */
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  static char buffer[65536];
  for (int i = 1; i < argc; ++i) {
    const int file = open(argv[i], O_RDONLY);
    if (file < 0) return 1;
    while (read(file, buffer, sizeof buffer) > 0) {
    }
    close(file);
  }
  return 0;
}
