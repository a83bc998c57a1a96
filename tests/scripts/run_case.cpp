// Runs one end-to-end case: run_case CASE_FOLDER BIN_FOLDER WORK_FOLDER FONT_FILE. Lays out the
// installation in WORK_FOLDER/run as the case's `setup` says, runs the cutter headless on the
// case's `script` there, and checks the status, standard error, trace, files and drawn texts
// that the case expects (see README.md beside this file). Exit 0 when all hold.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "png_reader.h"
#include "screen_checks.h"

// POSIX leaves this declaration to the program. main copies the entries into a list that the setup
// can change, so the runner's own environment stays as it is.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// One byte for each pixel.
constexpr int kScreenBytes = 320 * 200;
constexpr auto kRunTimeLimit = std::chrono::seconds(60);

using Bytes = std::vector<uint8_t>;

// Checks count their failures here and carry on, so one run reports all of them; main turns the
// count into the exit status.
int failures = 0;

void Fail(const std::string& message) {
  std::fprintf(stderr, "FAIL: %s\n", message.c_str());
  ++failures;
}

std::optional<std::string> ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // A file that cannot be opened gives nullopt and an empty one gives "". The checks depend on
  // this to tell an expectation that is absent from one that is empty.
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool WriteText(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  return static_cast<bool>(file);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    // Files with CR LF and files with LF alone give the same lines. A newline at the very end adds
    // no empty line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool IsCommentOrBlank(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t");
  return first == std::string::npos || line[first] == '#';
}

// The first word of `line`, and in `rest` what follows the blank after it.
std::string FirstWord(const std::string& line, std::string& rest) {
  // The line must hold a word, as substr throws without one; callers rule out blank lines first.
  // Only one blank after the word is dropped, so from "A.TXT  x" the rest is " x".
  const size_t first = line.find_first_not_of(" \t");
  const size_t end = line.find_first_of(" \t", first);
  rest = end == std::string::npos ? "" : line.substr(end + 1);
  return line.substr(first, end == std::string::npos ? std::string::npos : end - first);
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream stream(text);
  // Runs of blanks count as one separator, so text whose spacing matters is taken with FirstWord
  // instead.
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// "\xNN" is the byte NN; every other character, a lone backslash included, is itself.
std::string Unescape(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    // The length test lets an escape end the text exactly: for "\x41", i is 0 and 3 is less than
    // 4. The casts are there because isxdigit does not accept negative values.
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      bytes += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      // With the loop's own step this passes the four characters of the escape.
      i += 3;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

std::string Printable(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      text += c;
    } else {
      char escaped[8];
      // The form is the one Unescape reads, so a byte shown in a message can be copied into an
      // expectation.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      text += escaped;
    }
  }
  return text;
}

// Starts `program` in `folder` with this environment, standard input empty and the output in
// the given files; returns its exit status (128 + the signal when one ended it), or -1 when it
// could not be started or did not end in time.
int Run(const std::vector<std::string>& args, const fs::path& folder,
        const std::vector<std::string>& environment, const fs::path& output,
        const fs::path& errors) {
  std::vector<char*> argv;
  // The pointers lead into the strings of args and environment, which stay in place until the
  // child has started. Both lists are built before the fork, so the child has nothing to allocate.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int input = open("/dev/null", O_RDONLY);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The output files are opened before the change of folder, but the program is started after
    // it. execve does not search PATH, so args[0] has to be a full path.
    if (input < 0 || out < 0 || err < 0 || chdir(folder.c_str()) != 0) _exit(127);
    dup2(input, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // The steady clock does not jump when the system time is set.
  const auto give_up = std::chrono::steady_clock::now() + kRunTimeLimit;
  int status = 0;
  // With WNOHANG, waitpid returns 0 as long as the child runs, which leaves room to watch the time
  // limit.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      kill(child, SIGKILL);
      // The killed child still has to be collected, or it would remain as a zombie.
      waitpid(child, &status, 0);
      Fail(args[0] + " did not end within " + std::to_string(kRunTimeLimit.count()) + " s");
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A program ended by SIGABRT, signal 6, gives 134.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// main makes these absolute, because the started programs run in other folders.
struct Paths {
  fs::path case_folder;
  fs::path bin;
  fs::path work;
  fs::path run;  // the installation folder the program runs in
};

void SetEnvironment(std::vector<std::string>& environment, const std::string& change) {
  const bool remove = change.starts_with("-");
  // "A=1=2" sets A to "1=2", as the name ends at the first equals sign.
  const std::string name = remove ? change.substr(1) : change.substr(0, change.find('='));
  std::erase_if(environment, [&](const std::string& entry) {
    // Comparing with the equals sign included keeps PATH from also removing PATHEXT. Old entries
    // go before the new one is added, so the name occurs once.
    return entry.compare(0, name.size() + 1, name + "=") == 0;
  });
  if (!remove) environment.push_back(change);
}

// A file or folder of the installation; "" when `name` leaves it.
fs::path InstallPath(const Paths& paths, const std::string& name) {
  // An empty path is the sign of refusal. SetUp passes an empty name when the number of arguments
  // is wrong, so one test of the result covers both.
  if (name.empty() || fs::path(name).is_absolute()) return {};
  return paths.run / name;
}

// Hex digits, blanks between bytes allowed, as bytes; nullopt when they are not whole bytes.
std::optional<std::string> HexBytes(const std::string& text) {
  std::string digits;
  for (const char c : text) {
    if (c == ' ' || c == '\t') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits += c;
  }
  // "0D 0A" gives two bytes and "0D0" gives nullopt. No digits at all give an empty string, not
  // nullopt, so the hex command can make an empty file.
  if (digits.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < digits.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// Adds `bytes` at the end of the file at `path`, making its folders; returns what went wrong.
std::string AppendToFile(const fs::path& path, const std::string& bytes) {
  std::error_code error;
  fs::create_directories(path.parent_path(), error);
  // Appending lets several setup lines build one file. A folder that could not be made shows up
  // here, as the file then does not open.
  std::ofstream file(path, std::ios::binary | std::ios::app);
  file << bytes;
  return file ? "" : "cannot write " + path.string();
}

// One setup command; returns what went wrong, or "".
std::string SetUp(const std::string& line, const Paths& paths,
                  std::vector<std::string>& environment) {
  std::string rest;
  // Commands act in the order of the setup file, and env changes the list that a later demo
  // command runs with.
  const std::string command = FirstWord(line, rest);
  const std::vector<std::string> args = Words(rest);
  std::error_code error;

  if (command == "demo") {
    const fs::path make_demo = paths.bin / "make_demo";
    if (!fs::exists(make_demo)) return "no " + make_demo.string() + " (not built yet?)";
    // make_demo runs in the work folder and is told where to build the installation; its own
    // output files stay outside the installation.
    const int status = Run({make_demo.string(), paths.run.string()}, paths.work, environment,
                           paths.work / "make_demo.out", paths.work / "make_demo.err");
    return status == 0 ? "" : "make_demo failed, see " + (paths.work / "make_demo.err").string();
  }
  if (command == "env") {
    if (args.size() != 1) return "env needs NAME=VALUE or -NAME";
    SetEnvironment(environment, args[0]);
    return "";
  }
  if (command == "copy") {
    const fs::path destination = InstallPath(paths, args.size() == 2 ? args[1] : "");
    if (destination.empty()) return "copy needs SRC NAME, NAME inside the installation";
    // The folders are made first because copy_file does not make them.
    fs::create_directories(destination.parent_path(), error);
    fs::copy_file(paths.case_folder / args[0], destination, fs::copy_options::overwrite_existing,
                  error);
    return error ? "cannot copy " + args[0] + ": " + error.message() : "";
  }
  if (command == "text" || command == "hex") {
    std::string text;
    const fs::path path = InstallPath(paths, args.empty() ? "" : FirstWord(rest, text));
    if (path.empty()) return command + " needs a NAME inside the installation";
    const std::optional<std::string> bytes =
        command == "text" ? Unescape(text) + "\r\n" : HexBytes(text);
    if (!bytes) return "hex needs whole bytes of hex digits";
    return AppendToFile(path, *bytes);
  }
  if (command == "fill") {
    const fs::path path = InstallPath(paths, args.size() == 3 ? args[0] : "");
    const std::optional<std::string> byte = args.size() == 3 ? HexBytes(args[2]) : std::nullopt;
    char* end = nullptr;
    const long count = args.size() == 3 ? std::strtol(args[1].c_str(), &end, 10) : -1;
    // The order matters: with a wrong number of arguments the path is empty, and the test ends
    // before end, still null, is read. "fill A.BIN 3 FF" adds three bytes of FF.
    if (path.empty() || !byte || byte->size() != 1 || *end != '\0' || count < 0) {
      return "fill needs NAME COUNT HH, NAME inside the installation";
    }
    return AppendToFile(path, std::string(static_cast<size_t>(count), (*byte)[0]));
  }
  if (command == "mkdir" || command == "rm") {
    const fs::path path = InstallPath(paths, args.size() == 1 ? args[0] : "");
    if (path.empty()) return command + " needs one NAME inside the installation";
    if (command == "mkdir") {
      fs::create_directories(path, error);
      return error ? "cannot make " + args[0] + ": " + error.message() : "";
    }
    return fs::remove_all(path, error) > 0 ? "" : "nothing to remove at " + args[0];
  }
  if (command == "chmod") {
    const fs::path path = InstallPath(paths, args.size() == 2 ? args[1] : "");
    // This comes before args[0] is used, as it may not be there when the number of arguments is
    // wrong.
    if (path.empty()) return "chmod needs MODE NAME, NAME inside the installation";
    char* end = nullptr;
    // The mode is read in base 8, so 644 means what it means to the chmod command.
    const long mode = std::strtol(args[0].c_str(), &end, 8);
    if (*end != '\0' || args[0].empty() || mode > 07777) return "chmod needs an octal mode";
    return chmod(path.c_str(), static_cast<mode_t>(mode)) == 0 ? "" : "cannot chmod " + args[1];
  }
  return "unknown setup command '" + command + "'";
}

bool UpdateMode() {
  const char* update = std::getenv("SPRCUT_UPDATE_EXPECTED");
  // Only the value 1 turns it on. The checks of status, trace and files then store what the run
  // gave as the new expectation instead of comparing.
  return update != nullptr && std::string(update) == "1";
}

void CheckStatus(const Paths& paths, int status) {
  const fs::path expected_path = paths.case_folder / "expected.status";
  if (UpdateMode()) {
    WriteText(expected_path, std::to_string(status) + "\n");
    return;
  }
  const std::optional<std::string> expected = ReadText(expected_path);
  // Each case must state its status; the other expectations are optional and are skipped when
  // absent.
  if (!expected) {
    Fail("the case has no expected.status (the run ended with " + std::to_string(status) + ")");
    return;
  }
  const std::vector<std::string> words = Words(*expected);
  // Splitting into words allows for the newline at the end. The comparison is of text, so "00"
  // does not match 0.
  if (words.size() != 1 || words[0] != std::to_string(status)) {
    Fail("exit status " + std::to_string(status) + ", expected " +
         (words.empty() ? "nothing" : words[0]));
  }
}

void CheckStderr(const Paths& paths) {
  const std::optional<std::string> expected = ReadText(paths.case_folder / "expected.stderr");
  if (!expected) return;
  const std::string actual = ReadText(paths.work / "stderr").value_or("");
  for (const std::string& line : SplitLines(*expected)) {
    // A line has to occur somewhere in the output, even as part of a longer line. Neither the
    // order nor additional output matters, and this check compares in update mode too.
    if (!line.empty() && actual.find(line) == std::string::npos) {
      Fail("standard error lacks \"" + line + "\"");
    }
  }
}

void CheckTrace(const Paths& paths) {
  const fs::path expected_path = paths.case_folder / "expected.trace";
  const std::optional<std::string> expected = ReadText(expected_path);
  // This comes before the update, so a case without the file never gets one; an empty
  // expected.trace is enough to have it filled.
  if (!expected) return;
  const std::string actual = ReadText(paths.work / "trace").value_or("");
  if (UpdateMode()) {
    WriteText(expected_path, actual);
    return;
  }
  const std::vector<std::string> want = SplitLines(*expected);
  const std::vector<std::string> got = SplitLines(actual);
  for (size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string a = i < want.size() ? want[i] : "(end of the trace)";
    const std::string b = i < got.size() ? got[i] : "(end of the trace)";
    if (a != b) {
      Fail("trace line " + std::to_string(i + 1) + " is \"" + b + "\", expected \"" + a + "\"");
      // Only the first difference is reported, since one missing line shifts all those after it.
      return;
    }
  }
}

// Keeps the run's file `name` that differs from the expected one as WORK/actual.NAME; its path.
fs::path KeepActual(const std::string& name, const fs::path& actual_path, const Paths& paths) {
  const fs::path kept = paths.work / ("actual." + name);
  std::error_code error;
  // A copy that fails is not reported here; the caller still reports the difference itself.
  fs::copy_file(actual_path, kept, fs::copy_options::overwrite_existing, error);
  return kept;
}

void ComparePictures(const std::string& name, const fs::path& expected_path,
                     const fs::path& actual_path, const Paths& paths) {
  IndexedPng expected, actual;
  std::string error;
  if (!ReadIndexedPng(expected_path.string(), expected, error)) {
    Fail("expected/" + name + ": " + error);
    return;
  }
  if (!ReadIndexedPng(actual_path.string(), actual, error)) {
    Fail(name + " from the run: " + error);
    return;
  }
  // Pictures of different size are not compared further, as the pixel loop below uses one index
  // for both.
  if (expected.width != actual.width || expected.height != actual.height) {
    KeepActual(name, actual_path, paths);
    Fail(name + " is " + std::to_string(actual.width) + " x " + std::to_string(actual.height) +
         ", expected " + std::to_string(expected.width) + " x " + std::to_string(expected.height));
    return;
  }
  std::string differences;
  if (expected.palette != actual.palette) {
    size_t i = 0;
    // The loop stops at the first entry that differs or, when one palette is the beginning of the
    // other, at the length of the shorter.
    while (i < expected.palette.size() && i < actual.palette.size() &&
           expected.palette[i] == actual.palette[i]) {
      ++i;
    }
    differences += "palette entry " + std::to_string(i) + " differs; ";
  }
  // A picture of the same size with two colours: black where the pixels agree, white where they
  // differ. It is written only when some pixel differs.
  IndexedPng diff{
      expected.width, expected.height, Bytes(expected.pixels.size()), {{0, 0, 0}, {255, 255, 255}}};
  std::optional<size_t> first;
  for (size_t i = 0; i < expected.pixels.size(); ++i) {
    if (expected.pixels[i] == actual.pixels[i]) continue;
    diff.pixels[i] = 1;
    if (!first) first = i;
  }
  if (first) {
    // In a picture 320 wide, index 325 is the pixel (5, 1).
    const size_t x = *first % expected.width, y = *first / expected.width;
    differences += "first differing pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                   "): colour " + std::to_string(actual.pixels[*first]) + ", expected " +
                   std::to_string(expected.pixels[*first]) + "; ";
    WriteIndexedPng((paths.work / ("diff." + name)).string(), diff);
  }
  if (differences.empty()) return;
  const fs::path kept = KeepActual(name, actual_path, paths);
  Fail(name + ": " + differences + "actual shot in " + kept.string() +
       (first ? ", differing pixels in " + (paths.work / ("diff." + name)).string() : ""));
}

void CompareBytes(const std::string& name, const std::string& expected, const std::string& actual,
                  const fs::path& actual_path, const Paths& paths) {
  if (expected == actual) return;
  size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  const fs::path kept = KeepActual(name, actual_path, paths);
  std::string message = name + ": " + std::to_string(actual.size()) + " bytes, expected " +
                        std::to_string(expected.size()) + "; first difference at offset " +
                        std::to_string(i);
  // When one file is the beginning of the other there are no two bytes to show: "abc" against
  // "abcd" differs at offset 3, where the first has none.
  if (i < expected.size() && i < actual.size()) {
    // The casts print a byte as 0 to 255 even where char is signed.
    message += " (" + std::to_string(static_cast<uint8_t>(actual[i])) + ", expected " +
               std::to_string(static_cast<uint8_t>(expected[i])) + ")";
  }
  Fail(message + "; actual file in " + kept.string());
}

void CheckFiles(const Paths& paths) {
  const fs::path expected_folder = paths.case_folder / "expected";
  if (UpdateMode()) {
    std::error_code error;
    // In update mode each PNG that the run left becomes an expectation. The second loop renews the
    // files already in the folder, so a file of another kind has to be put there by hand once.
    for (const auto& entry : fs::directory_iterator(paths.run)) {
      if (entry.is_regular_file() && entry.path().extension() == ".png") {
        fs::create_directories(expected_folder);
        fs::copy_file(entry.path(), expected_folder / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
      }
    }
    if (!fs::is_directory(expected_folder)) return;
    for (const auto& entry : fs::directory_iterator(expected_folder)) {
      fs::copy_file(paths.run / entry.path().filename(), entry.path(),
                    fs::copy_options::overwrite_existing, error);
      if (error) Fail("the run left no " + entry.path().filename().string());
    }
    return;
  }
  if (!fs::is_directory(expected_folder)) return;
  // Only the files in the expected folder are looked for; other files that the run leaves do not
  // count as failures.
  for (const auto& entry : fs::directory_iterator(expected_folder)) {
    const std::string name = entry.path().filename().string();
    const fs::path actual_path = paths.run / name;
    const std::optional<std::string> actual = ReadText(actual_path);
    if (!actual) {
      Fail("the run left no " + name);
    } else if (entry.path().extension() == ".png") {
      ComparePictures(name, entry.path(), actual_path, paths);
    } else {
      CompareBytes(name, ReadText(entry.path()).value_or(""), *actual, actual_path, paths);
    }
  }
}

// The font asset: "0xNN" then 8 rows of '#' and '.', top row first; read as 8 row bytes, bit 7
// the leftmost pixel.
using Font = std::map<uint8_t, std::array<uint8_t, 8>>;

std::optional<Font> ReadFont(const fs::path& path) {
  const std::optional<std::string> text = ReadText(path);
  if (!text) return std::nullopt;
  Font font;
  const std::vector<std::string> lines = SplitLines(*text);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Lines between glyphs that do not start with 0x are passed over.
    if (!lines[i].starts_with("0x")) continue;
    const auto code = static_cast<uint8_t>(std::stoi(lines[i].substr(2), nullptr, 16));
    // Rows start empty, so missing rows and short lines leave their pixels unset.
    std::array<uint8_t, 8> rows{};
    for (size_t row = 0; row < 8 && i + 1 + row < lines.size(); ++row) {
      const std::string& pixels = lines[i + 1 + row];
      for (size_t x = 0; x < 8 && x < pixels.size(); ++x) {
        // "#.....##" sets 0x80, 0x02 and 0x01, which makes 0x83.
        if (pixels[x] == '#') rows[row] |= static_cast<uint8_t>(0x80 >> x);
      }
    }
    font[code] = rows;
    // Together with the loop's own step this passes the code line and its 8 rows.
    i += 8;
  }
  return font;
}

// The screen's 64000 colour indexes from a shot or a dump.
std::optional<Bytes> ReadScreen(const fs::path& path, std::string& error) {
  if (path.extension() == ".png") {
    IndexedPng image;
    if (!ReadIndexedPng(path.string(), image, error)) return std::nullopt;
    if (image.pixels.size() != kScreenBytes) {
      error = "not a 320 x 200 shot";
      return std::nullopt;
    }
    return image.pixels;
  }
  const std::optional<std::string> bytes = ReadText(path);
  // A dump may be longer than a screen; only its first 64000 bytes are used.
  if (!bytes || bytes->size() < kScreenBytes) {
    error = "no dump of a whole screen";
    return std::nullopt;
  }
  return Bytes(bytes->begin(), bytes->begin() + kScreenBytes);
}

// What a text row shows, read back through the font: each cell as the character whose glyph it
// draws in some colour, '?' where none fits.
std::string ReadRow(const Bytes& screen, int row, const Font& font) {
  std::string text;
  for (int column = 1; column <= 40; ++column) {
    // The first pixel that is not 0 gives the cell's colour. A cell with no such pixel keeps 0 and
    // is compared in that colour.
    int colour = 0;
    for (int y = 0; y < 8 && colour == 0; ++y) {
      for (int x = 0; x < 8 && colour == 0; ++x) {
        // Rows and columns count from 1. The cell at row 2, column 3 begins at 8 * 320 + 16,
        // offset 2576.
        colour = screen[(8 * (row - 1) + y) * 320 + 8 * (column - 1) + x];
      }
    }
    char shown = '?';
    // The map goes through the codes in rising order, so of two equal glyphs the lower code is
    // shown.
    for (const auto& [code, glyph] : font) {
      if (CellShowsGlyph(screen, row, column, glyph, colour)) {
        shown = static_cast<char>(code);
        break;
      }
    }
    text += shown;
  }
  return Printable(text);
}

void CheckTexts(const Paths& paths, const fs::path& font_path) {
  const std::optional<std::string> expected = ReadText(paths.case_folder / "expected.text");
  if (!expected) return;
  const std::optional<Font> font = ReadFont(font_path);
  if (!font) {
    Fail("cannot read the font " + font_path.string());
    return;
  }
  int number = 0;
  for (const std::string& line : SplitLines(*expected)) {
    ++number;
    if (IsCommentOrBlank(line)) continue;
    const std::string where = "expected.text:" + std::to_string(number) + ": ";
    std::istringstream fields(line);
    std::string file;
    int row = 0, column = 0, colour = 0;
    // One blank must follow the colour, and further blanks belong to the text. A line that ends
    // after the colour fails here, as get then returns the end of the stream.
    if (!(fields >> file >> row >> column >> colour) || fields.get() != ' ') {
      Fail(where + "needs FILE ROW COL COLOUR TEXT");
      continue;
    }
    std::string rest;
    std::getline(fields, rest);
    // Escapes are resolved before the length is tested, so "\x41" takes one cell and not four.
    const std::string text = Unescape(rest);
    // The last cell counts: three characters from column 38 end at 40 and fit, while four would
    // reach 41.
    if (row < 1 || row > 25 || column < 1 || column + static_cast<int>(text.size()) - 1 > 40 ||
        text.empty() || colour < 0 || colour > 255) {
      Fail(where + "the text does not fit the 40 x 25 grid, or the colour is not 0 to 255");
      continue;
    }
    std::string error;
    const std::optional<Bytes> screen = ReadScreen(paths.run / file, error);
    if (!screen) {
      Fail(where + file + ": " + error);
      continue;
    }
    for (size_t i = 0; i < text.size(); ++i) {
      // Codes from 128 up would be negative in a signed char and would not be found in the font.
      const auto code = static_cast<uint8_t>(text[i]);
      const auto glyph = font->find(code);
      if (glyph == font->end()) {
        Fail(where + "the font has no glyph for " + Printable(text.substr(i, 1)));
        break;
      }
      const int cell = column + static_cast<int>(i);
      const testing::AssertionResult shown =
          CellShowsGlyph(*screen, row, cell, glyph->second, colour);
      if (!shown) {
        // The message adds the whole row as read back through the font, which shows text that is
        // shifted or has other wording.
        Fail(where + "\"" + Printable(text) + "\" in colour " + std::to_string(colour) + ": '" +
             Printable(text.substr(i, 1)) + "' differs at " + shown.message() +
             "; the row reads \"" + ReadRow(*screen, row, *font) + "\"");
        // One failure for each expected line is enough; the loop goes on with the next line.
        break;
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: run_case CASE_FOLDER BIN_FOLDER WORK_FOLDER FONT_FILE\n", stderr);
    // Wrong usage exits with 2, while a failed setup, start or check exits with 1.
    return 2;
  }
  Paths paths{fs::absolute(argv[1]), fs::absolute(argv[2]), fs::absolute(argv[3]), {}};
  paths.run = paths.work / "run";
  std::error_code error;
  // The whole work folder is deleted at the start, so it must hold nothing worth keeping. This is
  // what keeps results of an earlier run from passing as new ones.
  fs::remove_all(paths.work, error);
  fs::create_directories(paths.run, error);
  if (error) {
    std::fprintf(stderr, "cannot make %s: %s\n", paths.run.c_str(), error.message().c_str());
    return 1;
  }

  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  // A case without a setup file runs in an empty installation.
  const std::optional<std::string> setup = ReadText(paths.case_folder / "setup");
  int number = 0;
  for (const std::string& line : SplitLines(setup.value_or(""))) {
    // Comments and blank lines are counted too, so the number in a message is the line in the
    // file.
    ++number;
    if (IsCommentOrBlank(line)) continue;
    const std::string problem = SetUp(line, paths, environment);
    if (!problem.empty()) {
      std::fprintf(stderr, "setup:%d: %s\n", number, problem.c_str());
      // The first setup problem ends the case, as the checks would mean nothing in an installation
      // that is only half laid out.
      return 1;
    }
  }

  // The program runs inside the installation, so the script and the trace are given by full paths.
  // Trace, output and errors go to the work folder, where CheckFiles does not take them for the
  // cutter's files.
  const int status =
      Run({(paths.bin / "sprcut").string(), "--headless", "--script",
           (paths.case_folder / "script").string(), "--trace", (paths.work / "trace").string()},
          paths.run, environment, paths.work / "stdout", paths.work / "stderr");
  // Without an exit status there is nothing to compare, so no check runs.
  if (status < 0) return 1;

  // Each check runs whatever the one before it found.
  CheckStatus(paths, status);
  CheckStderr(paths);
  CheckTrace(paths);
  CheckFiles(paths);
  CheckTexts(paths, argv[4]);
  if (failures > 0) {
    std::fprintf(stderr, "%d check(s) failed; the run is in %s\n", failures, paths.work.c_str());
    // The cutter's own messages are repeated here, as they often explain the failures listed above
    // them.
    const std::string errors = ReadText(paths.work / "stderr").value_or("");
    if (!errors.empty()) std::fprintf(stderr, "its standard error:\n%s", errors.c_str());
    return 1;
  }
  return 0;
}
