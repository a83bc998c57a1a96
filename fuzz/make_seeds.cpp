// Lays out the seed corpus of every fuzz target, one folder each, from a demo installation, the
// end-to-end cases' fixtures (their files, and the files their setups write) and, where it is
// there, the folder of real files:
//   make_seeds OUT DEMO CASES [REALDATA]
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/letter_case.h"

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Seeds {
 public:
  explicit Seeds(fs::path out) : out_(std::move(out)) {}

  // A seed named after where it came from, its folders joined by '-'.
  void Add(const std::string& target, std::string name, const std::string& bytes) {
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    fs::create_directories(out_ / target);
    std::ofstream(out_ / target / name, std::ios::binary) << bytes;
  }

  // A file goes to the targets that read its kind, told by its name or its first byte.
  void AddFile(const std::string& name, const std::string& bytes) {
    const std::string lower = dos::AsciiLower(fs::path(name).filename().string());
    const std::string extension = fs::path(lower).extension().string();
    if (!bytes.empty() && static_cast<unsigned char>(bytes[0]) == 0xFD) {
      Add("fuzz_screen_image", name, bytes);
    } else if (extension == ".pal") {
      Add("fuzz_palette", name, bytes);
    } else if (extension == ".sci") {
      Add("fuzz_converter", name, bytes);
    } else if (extension == ".spr" || lower.starts_with("icono")) {
      Add("fuzz_sprite_file", name, bytes);
      Add("fuzz_sprite_load", name, bytes);
    } else if (lower == "ruta.inf") {
      Add("fuzz_ruta_inf", name, bytes);
    }
    // The picture import's first byte picks the extension the decoder is told. GIF and PCX
    // pictures are also cut short, in their data and in the palette after them.
    const std::vector<std::string> pictures = {".png", ".pcx", ".gif", ".bmp", ".tga"};
    for (size_t kind = 0; kind < pictures.size(); ++kind) {
      if (extension != pictures[kind]) continue;
      Add("fuzz_import", name, static_cast<char>(kind) + bytes);
      if (extension == ".pcx" || extension == ".gif") {
        for (const size_t percent : {10, 99}) {
          Add("fuzz_import", name + "-cut" + std::to_string(percent),
              static_cast<char>(kind) + bytes.substr(0, bytes.size() * percent / 100));
        }
      }
    }
    // The palette reading's first byte picks the name, the extension among them.
    const std::vector<std::string> palettes = {".pal", ".sci", ".png", ".gif", ".pcx"};
    for (size_t kind = 0; kind < palettes.size(); ++kind) {
      if (extension == palettes[kind]) {
        Add("fuzz_palette_source", name, static_cast<char>(kind) + bytes);
      }
    }
    // A screen image's pixels are a screen for the sprite finding, after its three option bytes.
    if (extension == ".dat" && bytes.size() > 7) {
      Add("fuzz_auto_cut", name, std::string{'\0', '\0', '\0'} + bytes.substr(7, 4093));
    }
    if (extension == ".png" || extension == ".gif" || extension == ".pcx")
      Add("fuzz_page_pictures", name, bytes);
    // The page's upload takes the name's length, the name, then the bytes.
    const std::string file_name = fs::path(name).filename().string();
    if ((extension == ".sci" || extension == ".pal" || extension == ".dat" || extension == ".spr" ||
         extension == ".png" || extension == ".gif" || extension == ".pcx") &&
        file_name.size() < 64) {
      Add("fuzz_page_upload", name, static_cast<char>(file_name.size()) + file_name + bytes);
    }
  }

  // Browser key events: the modifiers' byte, the key's name, a zero byte, the position's name.
  void AddBrowserKeys() {
    struct Event {
      char modifiers;
      std::string key, code;
    };
    const std::vector<Event> events = {{0, "a", "KeyA"},
                                       {0, "Enter", "Enter"},
                                       {0, "ArrowUp", "ArrowUp"},
                                       {0, "F10", "F10"},
                                       {1, "q", "KeyQ"},
                                       {2, "c", "KeyC"},
                                       {0, "\xC3\xB1", "Semicolon"},
                                       {0, "Backspace", "Backspace"},
                                       {8, "ArrowDown", "ArrowDown"}};
    int number = 0;
    for (const Event& event : events) {
      Add("fuzz_browser_keys", "key" + std::to_string(number++),
          event.modifiers + event.key + '\0' + event.code);
    }
  }

  // A name of the installation as the programs are given it: as written, and in lower case with
  // DOS separators; a picture's name is also a converter command line.
  void AddName(const std::string& name) {
    std::string dos_form = name;
    for (char& c : dos_form) {
      if (c == '/') c = '\\';
    }
    const std::string seed = "name" + std::to_string(names_++);
    Add("fuzz_dos_names", seed + "a", name);
    Add("fuzz_dos_names", seed + "b", dos::AsciiLower(dos_form));
    if (dos::AsciiLower(fs::path(name).extension().string()) == ".sci") {
      Add("fuzz_pixra_command_line", seed + "a", name);
      Add("fuzz_pixra_command_line", seed + "b", fs::path(name).filename().string() + " extra");
      // A parameter longer than the 79 characters that reach the system.
      Add("fuzz_pixra_command_line", seed + "c",
          std::string(76, 'X') + fs::path(name).filename().string());
    }
  }

 private:
  fs::path out_;
  int names_ = 0;
};

// "\xNN" is the byte NN; anything else stands for itself.
std::string Unescaped(const std::string& text) {
  std::string bytes;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool escape = text.compare(i, 2, "\\x") == 0 && i + 4 <= text.size() &&
                        std::isxdigit(static_cast<unsigned char>(text[i + 2])) &&
                        std::isxdigit(static_cast<unsigned char>(text[i + 3]));
    if (escape) {
      bytes += static_cast<char>(std::strtol(text.substr(i + 2, 2).c_str(), nullptr, 16));
      i += 3;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

std::string HexToBytes(const std::string& text) {
  std::istringstream words(text);
  std::string bytes;
  for (std::string word; words >> word;) {
    for (size_t i = 0; i + 1 < word.size(); i += 2) {
      bytes += static_cast<char>(std::strtol(word.substr(i, 2).c_str(), nullptr, 16));
    }
  }
  return bytes;
}

// The files a case's setup writes with its text, hex, fill and copy commands, by name.
std::map<std::string, std::string> SetUpFiles(const fs::path& case_folder) {
  std::map<std::string, std::string> files;
  std::ifstream setup(case_folder / "setup");
  for (std::string line; std::getline(setup, line);) {
    if (line.starts_with('#')) continue;
    std::istringstream words(line);
    std::string command;
    std::string name;
    words >> command >> name;
    // What follows the one blank after the name.
    const size_t name_end = line.find(name, command.size()) + name.size();
    const std::string rest = name_end < line.size() ? line.substr(name_end + 1) : "";
    if (command == "text") {
      files[name] += Unescaped(rest) + "\r\n";
    } else if (command == "hex") {
      files[name] += HexToBytes(rest);
    } else if (command == "fill") {
      long count = 0;
      std::string byte;
      std::istringstream(rest) >> count >> byte;
      files[name] += std::string(static_cast<size_t>(count), HexToBytes(byte)[0]);
    } else if (command == "copy") {
      std::string destination;
      std::istringstream(rest) >> destination;
      files[destination] = ReadBytes(case_folder / name);
    } else if (command == "rm") {
      files.erase(name);
    }
    if (command != "demo" && command != "env" && !name.empty()) {
      files.try_emplace(name);
    }
  }
  return files;
}

// A GIF of two frames, the first interlaced with its own palette, and an 8-bit PCX with runs:
// the pictures of those formats that no other source may bring.
void AddPictures(Seeds& seeds) {
  seeds.AddFile("frames.gif",
                HexToBytes("4749463839610c000600f20000ff0000cc00339900666600993300cc0000ff0000"
                           "0000000021f904000500000021ff0b4e45545343415045322e3003010000002c00"
                           "0000000c00060000031408baacf1303e41aba523eb9d89ffa0578c6439260021f9"
                           "0400050000002c000000000c0006008200800033990066b30099cc00cce600ffff"
                           "00000000000000031408baacf1303e41aba523eb9d89ffa0578c643926003b"));
  // 12 x 4: each line a run of its row's colour, then six single pixels.
  std::string pcx(128, '\0');
  pcx[0] = 10;
  pcx[1] = 5;
  pcx[2] = 1;
  pcx[3] = 8;
  pcx[8] = 11;
  pcx[10] = 3;
  pcx[65] = 1;
  pcx[66] = 12;
  for (char row = 0; row < 4; ++row) {
    pcx += {'\xC6', row};
    for (char x = 0; x < 6; ++x) pcx += static_cast<char>(x * 16 + row);
  }
  pcx += '\x0C';
  for (int i = 0; i < 768; ++i) pcx += static_cast<char>(i * 7);
  seeds.AddFile("runs.pcx", pcx);
}

void AddDemo(Seeds& seeds, const fs::path& demo) {
  for (const auto& entry : fs::recursive_directory_iterator(demo)) {
    const std::string name = fs::relative(entry.path(), demo).generic_string();
    seeds.AddName(name);
    if (entry.is_regular_file()) seeds.AddFile(name, ReadBytes(entry.path()));
  }
}

void AddCases(Seeds& seeds, const fs::path& cases) {
  for (const auto& case_entry : fs::directory_iterator(cases)) {
    if (!case_entry.is_directory()) continue;
    const std::string case_name = case_entry.path().filename().string();
    for (const auto& [name, bytes] : SetUpFiles(case_entry.path())) {
      seeds.AddName(name);
      if (!bytes.empty()) seeds.AddFile(case_name + "/" + name, bytes);
    }
    for (const auto& entry : fs::recursive_directory_iterator(case_entry.path())) {
      if (!entry.is_regular_file()) continue;
      const std::string file_name = entry.path().filename().string();
      if (file_name == "script")
        seeds.Add("fuzz_script", case_name, ReadBytes(entry.path()));
      else
        seeds.AddFile(case_name + "/" + file_name, ReadBytes(entry.path()));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    std::fputs("usage: make_seeds OUT DEMO CASES [REALDATA]\n", stderr);
    return 2;
  }
  try {
    const fs::path out = argv[1];
    fs::remove_all(out);
    Seeds seeds(out);
    seeds.AddBrowserKeys();
    AddPictures(seeds);
    AddDemo(seeds, argv[2]);
    AddCases(seeds, argv[3]);
    if (argc == 5 && fs::is_directory(argv[4])) {
      for (const auto& entry : fs::directory_iterator(argv[4])) {
        if (entry.is_regular_file()) {
          seeds.AddFile(entry.path().filename().string(), ReadBytes(entry.path()));
        }
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_seeds: %s\n", error.what());
    return 1;
  }
  return 0;
}
