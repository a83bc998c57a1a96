// Gives arbitrary bytes to the converter as its command line. The names it takes must be those
// that the rules written here give: the first run of characters above 32 is the source, the
// outputs are that run with its last three characters overwritten by "PAL" and "DAT", each
// name is cut to 79 characters, and a run shorter than three characters gives the usage text,
// as "--help" or "-h" alone does.
// Where the names are plain names, the converter runs in a scratch folder on a source too short
// to convert: it fails with 100 after creating both outputs empty, but with 5 before it creates
// either when one of them is the source under another letter case, and the source never changes.
#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "converter/converter.h"
#include "platform/dos_files.h"
#include "scratch_folder.h"

namespace {

constexpr std::string_view kSource = "ten bytes.";
constexpr std::string_view kUsageStart = "Programa para Traducir ficheros SCI A BASIC\r\n";

std::string Cut(std::string name) { return name.substr(0, 79); }

// The runs of characters above 32 that the other characters separate.
std::vector<std::string> Runs(std::string_view line) {
  std::vector<std::string> runs;
  for (size_t start = 0; start < line.size();) {
    size_t end = start;
    while (end < line.size() && static_cast<unsigned char>(line[end]) > 32) ++end;
    if (end > start) runs.emplace_back(line.substr(start, end - start));
    start = end + 1;
  }
  return runs;
}

// A name in the folder itself, and not one of the file layer's temporaries, which a later write in
// the folder may sweep away.
bool IsPlainName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && !name.starts_with(".~sprcut-");
}

std::set<std::string> FolderNames() {
  std::set<std::string> names;
  DIR* dir = opendir(".");
  if (dir == nullptr) std::abort();
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.insert(name);
  }
  closedir(dir);
  return names;
}

// Whether `message` is one failure line with the number `code` and a location XXXX:XXXX.
bool IsFailureLine(std::string_view message, int code) {
  char number[32];
  std::snprintf(number, sizeof number, "Runtime error %03d at ", code);
  const std::string_view start(number);
  if (message.size() != start.size() + 12 || !message.starts_with(start) ||
      !message.ends_with(".\r\n")) {
    return false;
  }
  const std::string_view location = message.substr(start.size(), 9);
  for (size_t i = 0; i < location.size(); ++i) {
    const char c = location[i];
    const bool hex_digit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i == 4 ? c != ':' : !hex_digit) return false;
  }
  return true;
}

// The converter's exit code, and in `message` what it printed.
int Run(std::string_view line, std::string& message) {
  char text[4096] = {};
  std::FILE* out = fmemopen(text, sizeof text - 1, "w");
  const int code = RunConverter(line, out);
  std::fclose(out);
  message = text;
  return code;
}

// Runs the converter in the scratch folder, which it leaves empty again.
void CheckRun(std::string_view line, const ConverterFiles& files) {
  WriteInput(files.source.c_str(),
             {reinterpret_cast<const uint8_t*>(kSource.data()), kSource.size()});
  std::string message;
  const int code = Run(line, message);

  // A source too short for a picture fails after both outputs were begun; they are never put in
  // place, so only the source stays.
  const int expected_code =
      dos::SameName(files.palette, files.source) || dos::SameName(files.screen_image, files.source)
          ? 5
          : 100;
  const std::set<std::string> names = FolderNames();
  const std::vector<uint8_t> source = ReadOutput(files.source.c_str());
  for (const std::string& name : names) unlink(name.c_str());
  if (code != expected_code || !IsFailureLine(message, code) ||
      names != std::set<std::string>{files.source} ||
      std::string_view(reinterpret_cast<const char*>(source.data()), source.size()) != kSource) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> runs = Runs(line);
  const std::string parameter = runs.empty() ? "" : runs.front();
  const std::optional<ConverterFiles> files = ConverterFileNames(line);
  const bool asks_for_help = runs.size() == 1 && (parameter == "--help" || parameter == "-h");
  if (parameter.size() < 3 || asks_for_help) {
    EnterScratchFolder();
    std::string message;
    if (Run(line, message) != 0 || !message.starts_with(kUsageStart) || !FolderNames().empty()) {
      std::abort();
    }
  }
  if (parameter.size() < 3) {
    if (files) std::abort();
    return 0;
  }
  const std::string stem = parameter.substr(0, parameter.size() - 3);
  if (!files || files->source != Cut(parameter) || files->palette != Cut(stem + "PAL") ||
      files->screen_image != Cut(stem + "DAT")) {
    std::abort();
  }
  if (IsPlainName(parameter) && !asks_for_help) CheckRun(line, *files);
  return 0;
}
