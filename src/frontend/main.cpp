/*
 * Starts the program: answers the options that only print, enters the home installation if asked,
 * then hands the remaining arguments to the headless front end or to the window module, which is
 * loaded at run time. Help and version come first, so neither touches a folder or opens a window.
 * The front end's result becomes the exit status.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/headless/headless.h"
#include "frontend/home_installation.h"
#include "platform/standard_streams.h"

namespace {

// The literals join into one string, so a line of the output ends only where a \n is written. In
// the frame example the offsets (8, 7) turn X = 10, Y = 4 into (18, 11); the last pixel (67, 50)
// is 49 further right and 39 further down, which makes a preview of 50 x 40.
constexpr const char* kHelp =
    "Usage: sprcut [--home] [--scale N] [--fullscreen] [--aspect] [--mute] [--lang es|en]\n"
    "              [--trace FILE] [--frame-log FILE]\n"
    "       sprcut [--home] --headless --script FILE [--trace FILE] [--lang es|en]\n"
    "       sprcut --help | --version\n"
    "\n"
    "Cuts sprites out of 320 x 200, 256-colour pictures. Start it in an installation folder,\n"
    "one that holds ruta.inf: three lines, each ended by CR LF, naming the data folder "
    "(ICONO.DAT,\n"
    "PRINCI.PAL, PIXR.DAT, PIXRA.DAT), the sprite folder (where S saves and L loads sprites) and\n"
    "the picture folder (the pictures and the converter PIXRA). Each is written directly before\n"
    "a file name, so a folder ends in / and an empty line is the current folder.\n"
    "make_demo FOLDER lays out an installation with sample pictures (make_demo --lang en FOLDER\n"
    "one with English menu screens).\n"
    "\n"
    "In the workspace the cursor keys move the frame, and a click or a drag on the picture puts\n"
    "the frame's centre under the pointer; the wheel is V and v. The panel's X and Y are the\n"
    "frame's position: the preview's top-left pixel is the picture's (X + 8, Y + 7), so with\n"
    "X = 10 and Y = 4 the preview shows the picture's pixels (18, 11) to (67, 50).\n"
    "\n"
    "  --home            start in your own installation, $XDG_DATA_HOME/sprcut (by default\n"
    "                    ~/.local/share/sprcut), laid out with make_demo the first time\n"
    "\n"
    "In a window:\n"
    "  --scale N         window size in whole multiples of 320 x 200 (1 to 16, default 3)\n"
    "  --fullscreen      start in full screen (Alt+Enter switches)\n"
    "  --aspect          show the 4:3 picture of a monitor of the time\n"
    "  --mute            no sound\n"
    "  --lang es|en      the program's texts in Spanish (the default) or English\n"
    "  --trace FILE      append the tones, commands and exit status of the run to FILE\n"
    "  --frame-log FILE  append the time of each key, pointer event and frame shown to FILE\n"
    "  F1 in the window shows the keys and the pictures the menu can open.\n"
    "\n"
    "With --headless no window opens: the key script FILE (- for standard input) drives the\n"
    "program on virtual time, one step a line at each moment the program is idle, # starting a\n"
    "comment:\n"
    "  key NAME...       one key press per name: enter esc backspace tab space comma left right\n"
    "                    up down home end pgup pgdn ins del f1...f12 shift ctrl alt, or any\n"
    "                    single printable character\n"
    "  type TEXT         one key press per character of the rest of the line\n"
    "  burst NAME...     all these key presses into the type-ahead buffer at once\n"
    "  wait DURATION     virtual time passes: 18t (clock ticks), 500ms, 2s\n"
    "  shot FILE.png     the screen as an indexed PNG\n"
    "  dump FILE         the 64000 video bytes, then the 768 bytes of the colour registers\n"
    "  mouse X Y         the pointer to screen pixel X, Y (0 to 319, 0 to 199)\n"
    "  click X Y         the left button pressed and released there\n"
    "  drag X1 Y1 X2 Y2  pressed at the first point, moved pixel by pixel, released at the second\n"
    "  wheel up|down     one turn of the wheel\n"
    "\n"
    "Exit status: 0 when the user leaves, 255 after the fatal error report, 3 when the key\n"
    "script is used up, 2 for a bad option, a script that cannot be read, a trace that cannot\n"
    "be written (with --headless a trace is a plain file or /dev/null), no window, or a\n"
    "--home that cannot start in your installation.\n";

// The folder this program was started from: its window module lies in lib/sprcut beside it,
// in ../lib/sprcut.
std::string ProgramFolder() {
  // readlink writes no terminating zero and returns the number of bytes, so the string is cut to
  // that length below.
  std::string path(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // Without the link, the paths built from this folder become relative to the current one.
  if (length <= 0) return ".";
  path.resize(static_cast<size_t>(length));
  // /usr/bin/sprcut gives /usr/bin. A program directly in / gives an empty string, which still
  // works because callers append a path that starts with a slash.
  return path.substr(0, path.find_last_of('/'));
}

int RunWindowModule(const std::vector<std::string>& args) {
  const std::string path = ProgramFolder() + "/../lib/sprcut/sprcut_window.so";
  // RTLD_NOW resolves the module's functions at once, so one that is missing fails here and not in
  // the middle of a run. The module is never closed, so its code stays loaded until the process
  // ends.
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  using Entry = int (*)(int, const char* const*);
  const auto run =
      module != nullptr ? reinterpret_cast<Entry>(dlsym(module, "SprcutRunWindow")) : nullptr;
  // A null run means either that the module did not open or that it has no such entry; dlerror
  // describes whichever call failed.
  if (run == nullptr) {
    std::fprintf(stderr, "sprcut: cannot open the window front end (%s); run it with --headless\n",
                 dlerror());
    return 2;
  }
  // These pointers borrow the text of args, which must stay unchanged until run returns. The array
  // holds no program name and no null at its end, so the count is the only limit.
  std::vector<const char*> argv;
  argv.reserve(args.size());
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return run(static_cast<int>(argv.size()), argv.data());
}

// Compares whole arguments at any position, so the place of an option on the command line does not
// matter.
bool Asks(const std::vector<std::string>& args, std::string_view option) {
  return std::find(args.begin(), args.end(), option) != args.end();
}

// --home starts the program in another folder, so the files named on the command line are
// taken where they were named first; a script of - is standard input, wherever it starts.
void MakeFilesAbsolute(std::vector<std::string>& args) {
  // Testing i + 1 keeps the loop off an empty list and leaves an option without a value as it is.
  // Started in /work, "--trace t.log" becomes "--trace /work/t.log", while a path that is already
  // absolute keeps its place.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    const bool standard_input = args[i] == "--script" && args[i + 1] == "-";
    if ((args[i] == "--script" || args[i] == "--trace" || args[i] == "--frame-log") &&
        !standard_input)
      args[i + 1] = std::filesystem::absolute(args[i + 1]).string();
  }
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardStreams();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (Asks(args, "--help") || Asks(args, "-h")) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (Asks(args, "--version")) {
    std::puts("sprcut " SPRCUT_VERSION "\n" SPRCUT_LICENCE_LINE);
    return 0;
  }
  if (Asks(args, "--home")) {
    // The option is dealt with here, so it is taken out, repeats included, before the front end
    // gets the list.
    std::erase(args, "--home");
    // This has to come before the folder changes, or relative names would be resolved inside the
    // installation.
    MakeFilesAbsolute(args);
    const int status = EnterHomeInstallation(ProgramFolder() + "/make_demo");
    if (status != 0) return status;
  }
  // The views point into args, which lives until main returns and so outlasts the headless run.
  if (Asks(args, "--headless"))
    return RunHeadless(std::vector<std::string_view>(args.begin(), args.end()));
  return RunWindowModule(args);
}
