/*
 * Joins the arguments with blanks into one command line and returns RunConverter's result as the
 * exit status; a lone --version is answered here.
 */
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include "converter/converter.h"
#include "platform/standard_streams.h"

namespace {

// An interruption ends the converter at once, with no message.
void OnInterrupt(int) { _exit(255); }

}  // namespace

int main(int argc, char** argv) {
  OpenStandardStreams();
  std::signal(SIGINT, OnInterrupt);
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::puts("pixra " SPRCUT_VERSION "\n" SPRCUT_LICENCE_LINE);
    return 0;
  }
  std::string command_line;
  // The quoting is lost here: an argument "A B.SCI" reaches RunConverter as two parameters, and
  // only "A" counts.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_line += ' ';
    command_line += argv[i];
  }
  return RunConverter(command_line, stdout);
}
