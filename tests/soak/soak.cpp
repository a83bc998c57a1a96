#include "soak.h"

#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string_view>

#include "dos_faults.h"
#include "fake_host.h"
#include "formats/sprite_file.h"
#include "installation_folder.h"
#include "key_names.h"
#include "platform/dos_files.h"
#include "platform/error.h"
#include "platform/font.h"
#include "platform/letter_case.h"
#include "screen_checks.h"
#include "temp_folder.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_HEAP_FROM_SANITIZER 1
#endif
#endif
#ifdef SOAK_HEAP_FROM_SANITIZER
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace fs = std::filesystem;

namespace {

// The status a run ends with when the soak's keys are used up.
constexpr int kKeysUsedUp = 4;
constexpr size_t kMostProblems = 20;
constexpr size_t kKeysInReport = 40;
// The size of the file of zeros laid out among the sprites; it takes no room on the disk.
constexpr off_t kHugeBytes = off_t{1} << 36;

int64_t HeapInUse() {
#ifdef SOAK_HEAP_FROM_SANITIZER
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<int64_t>(mallinfo2().uordblks);
#endif
}

std::string KeyName(KeyPress key) {
  switch (key.character) {
    case 0:
      switch (key.scan) {
        case scan::kUp:
          return "up";
        case scan::kDown:
          return "down";
        case scan::kLeft:
          return "left";
        case scan::kRight:
          return "right";
        default:
          return "scan" + std::to_string(key.scan);
      }
    case 8:
      return "backspace";
    case 13:
      return "enter";
    case 27:
      return "esc";
    case ' ':
      return "space";
    case ',':
      return "comma";
    default:
      return std::string(1, static_cast<char>(key.character));
  }
}

enum class Where { kMenuFirstForm, kMenuSecondForm, kWorkspace, kElsewhere };

// The seeded key stream, planned a phrase at a time from where the program is: names in the
// menu, moves, step changes, saves, loads and the leave prompt in the workspace, with noise and
// bursts of type-ahead mixed in. Each planned step is the keys of one idle moment.
class KeyStream {
 public:
  explicit KeyStream(uint64_t seed) : random_(seed) {}

  std::vector<KeyPress> Next(Where where) {
    if (planned_.empty()) Plan(where);
    std::vector<KeyPress> keys = std::move(planned_.front());
    planned_.pop_front();
    return keys;
  }

  // How many names of special files the stream has typed.
  int special_names() const { return special_names_; }

 private:
  bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
  int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
  template <typename T>
  T OneOf(const std::vector<T>& choices) {
    return choices[Between(0, static_cast<int>(choices.size()) - 1)];
  }

  void Key(KeyPress key) { planned_.push_back({key}); }
  void Char(char c) { Key({static_cast<uint8_t>(c), 0}); }
  // A name typed in either case, now and then with a slip corrected by Backspace.
  void Type(std::string_view text) {
    for (char c : text) {
      if (Chance(0.03)) {
        Char('Q');
        Key(kBackspaceKey);
      }
      Char(Chance(0.5) ? dos::AsciiLower(c) : c);
    }
  }
  void Line(std::string_view text) {
    Type(text);
    Key(kEnterKey);
  }

  KeyPress Arrow() { return OneOf<KeyPress>({kUpKey, kDownKey, kLeftKey, kRightKey}); }

  // Any key the keyboard gives, Escape rarely: in a field it ends the program.
  KeyPress Noise() {
    if (Chance(0.01)) return kEscapeKey;
    static const std::vector<KeyPress> kOthers = {
        kEnterKey, kBackspaceKey,  kCommaKey,        {' ', 0},        {'.', 0},           {'-', 0},
        {'/', 0},  {0, scan::kF1}, {0, scan::kHome}, {0, scan::kEnd}, {0, scan::kDelete}, {'*', 0}};
    switch (Between(0, 3)) {
      case 0:
        return Arrow();
      case 1:
        return {static_cast<uint8_t>(Between(0, 1) ? Between('A', 'Z') : Between('a', 'z')), 0};
      case 2:
        return {static_cast<uint8_t>(Between('0', '9')), 0};
      default:
        return OneOf(kOthers);
    }
  }

  void Plan(Where where) {
    switch (where) {
      case Where::kMenuFirstForm:
        return PlanFirstForm();
      case Where::kMenuSecondForm:
        return PlanSecondForm();
      case Where::kWorkspace:
        return PlanWorkspace();
      case Where::kElsewhere:
        return Key(Noise());
    }
  }

  void PlanFirstForm() {
    const int choice = Between(0, 99);
    if (choice < 70) return Line("NAVE.SCI");
    if (choice < 82)
      return Line(OneOf<std::string>({"FOO.SCI", "NAVE", "NAVE.SCIX", "", "BOSQUE.PAL"}));
    if (choice < 95) return Key(kCommaKey);
    Key(Noise());
  }

  void PlanSecondForm() {
    const int choice = Between(0, 99);
    if (choice < 65) {
      Line("BOSQUE.PAL");
      return Line("BOSQUE.DAT");
    }
    if (choice < 75) {
      Line(OneOf<std::string>({"BOSQUE.DAT", "FOO.PAL", "NAVE.PAL", "BOSQUE.PALX"}));
      return Line(OneOf<std::string>({"BOSQUE.DAT", "NAVE.DAT", "FOO.DAT", ""}));
    }
    if (choice < 95) {
      if (Chance(0.5)) Line("BOSQUE.PAL");
      return Key(kCommaKey);
    }
    Key(Noise());
  }

  void PlanWorkspace() {
    const int choice = Between(0, 99);
    if (choice < 30) {
      // A run of arrows, often all one way, to reach the edges.
      const KeyPress direction = Arrow();
      const bool straight = Chance(0.6);
      for (int i = Between(1, 40); i > 0; --i) Key(straight ? direction : Arrow());
    } else if (choice < 38) {
      Char(Chance(0.5) ? 'V' : 'v');
    } else if (choice < 46) {
      std::vector<KeyPress> burst;
      for (int i = Between(2, 8); i > 0; --i) {
        burst.push_back(
            Chance(0.7)
                ? Arrow()
                : KeyPress{static_cast<uint8_t>(OneOf<char>({'V', 'v', 'S', 'L', 'x'})), 0});
      }
      planned_.push_back(burst);
    } else if (choice < 56) {
      PlanSave();
    } else if (choice < 64) {
      PlanLoad();
    } else if (choice < 70) {
      PlanLeavePrompt();
    } else if (choice < 90) {
      Key(Noise());
    } else {
      planned_.push_back({});  // nothing: a pause may run out
    }
  }

  std::string SpriteName() {
    if (Chance(0.8)) return OneOf(kGoodNames);
    if (Chance(0.3)) {
      ++special_names_;
      return OneOf(kSpecialNames);
    }
    return OneOf<std::string>({"", ".", "..", "SUB/A.SPR", "A B", "NOEXISTE.SPR"});
  }

  // The four edges: often whole, else inside the preview, now and then out of it or malformed.
  void PlanSave() {
    Char(Chance(0.5) ? 'S' : 's');
    Line(SpriteName());
    const int width_cut = Between(0, 49);
    const int height_cut = Between(0, 39);
    const int right_cut = Between(0, width_cut);
    const int bottom_cut = Between(0, height_cut);
    const bool whole = Chance(0.4);
    // Right adjustment, bottom trim, left trim, top trim.
    const std::array<int, 4> edges = {-right_cut, bottom_cut, width_cut - right_cut,
                                      height_cut - bottom_cut};
    for (int edge : edges) {
      if (Chance(0.03)) {
        Line(OneOf<std::string>({"60", "-", "1-2", "--5", "-60"}));
      } else if (whole || edge == 0) {
        Key(kEnterKey);
      } else {
        Line(std::to_string(edge));
      }
    }
  }

  void PlanLoad() {
    Char(Chance(0.5) ? 'L' : 'l');
    Line(SpriteName());
    // The key that ends the wait is the next command.
    Key(Chance(0.7) ? Arrow() : Noise());
  }

  void PlanLeavePrompt() {
    Key(kEscapeKey);
    const int choice = Between(0, 99);
    if (choice < 75) return Line(Chance(0.5) ? "N" : "n");
    if (choice < 85) return Key(kEnterKey);
    if (choice < 88) return Line("S");
    Line(std::string(1, static_cast<char>(Between('A', 'Z'))));
  }

  const std::vector<std::string> kGoodNames = {"A.SPR",        "NAVE.SPR", "CORTE1.SPR",
                                               "12345678.SPR", "B-2.SPR",  "X"};
  const std::vector<std::string> kSpecialNames = {"LINK.SPR", "PIPE.SPR", "ZERO.SPR", "HUGE.SPR"};
  std::mt19937_64 random_;
  std::deque<std::vector<KeyPress>> planned_;
  int special_names_ = 0;
};

// A file's identity and age, to notice a file written since the last look.
struct FileStamp {
  ino_t inode;
  int64_t modified_ns;
  off_t size;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const fs::path& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_ino, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec, st.st_size};
}

// The stamp of every file under `folder`, by path relative to it.
std::map<std::string, FileStamp> StampsUnder(const fs::path& folder) {
  std::map<std::string, FileStamp> stamps;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    if (auto stamp = StampOf(entry.path())) {
      stamps[fs::relative(entry.path(), folder).string()] = *stamp;
    }
  }
  return stamps;
}

std::vector<uint8_t> ScreenPixels(const fs::path& screen_image_file) {
  const std::vector<uint8_t> bytes = ReadBytes(screen_image_file);
  if (bytes.size() < 7 + 64000) return {};
  return {bytes.begin() + 7, bytes.begin() + 7 + 64000};
}

// The character drawn in colour 15 in a text cell, among a blank, "-" and the digits.
std::optional<char> CellCharacter(const Machine& m, int row, int column) {
  std::array<uint8_t, 8> rows{};
  for (int dy = 0; dy < 8; ++dy) {
    for (int dx = 0; dx < 8; ++dx) {
      const uint8_t pixel = m.vga.memory[(8 * (row - 1) + dy) * 320 + 8 * (column - 1) + dx];
      if (pixel == 15) {
        rows[dy] |= 0x80 >> dx;
      } else if (pixel != 0) {
        return std::nullopt;
      }
    }
  }
  for (char c : std::string_view(" -0123456789")) {
    if (Glyph(static_cast<uint8_t>(c)) == rows) return c;
  }
  return std::nullopt;
}

// The number the workspace printed at `row`, column 35: a blank or "-", digits, a blank.
std::optional<int> ReadValue(const Machine& m, int row) {
  const auto sign = CellCharacter(m, row, 35);
  if (sign != ' ' && sign != '-') return std::nullopt;
  int value = 0;
  int column = 36;
  for (; column <= 40; ++column) {
    const auto digit = CellCharacter(m, row, column);
    if (!digit || *digit < '0' || *digit > '9') break;
    value = value * 10 + (*digit - '0');
  }
  if (column == 36 || column > 40 || CellCharacter(m, row, column) != ' ') return std::nullopt;
  return sign == '-' ? -value : value;
}

class Soak {
 public:
  Soak(const Installation& install, const SoakOptions& options)
      : install_(install),
        options_(options),
        keys_(options.seed),
        fault_random_(options.seed ^ 0x5eedfa17) {
    const auto first = ScreenPixels(install / "DATA/pixr.dat");
    const auto second = ScreenPixels(install / "DATA/pixra.dat");
    // Pixels where the two menu screens differ, away from the entry fields' rows.
    for (int i = 0; i < 64000 && form_pixels_.size() < 64; ++i) {
      const int row = i / 320 / 8 + 1;
      if (first[i] != second[i] && row != 10 && row != 17) form_pixels_.push_back(i);
    }
    for (int i : form_pixels_) {
      first_form_.push_back(first[i]);
      second_form_.push_back(second[i]);
    }
    for (const auto& [name, stamp] : StampsUnder(install.path())) {
      if (!name.starts_with("SPRITES/")) before_[name] = stamp;
    }
  }

  SoakReport Run() {
    while (report_.keys < options_.keys && report_.problems.size() < kMostProblems) {
      auto fake = std::make_unique<FakeMachine>();
      fake->host.next_group = [this, &m = fake->m](std::optional<int64_t> deadline_us) {
        return AtIdle(m, deadline_us.has_value());
      };
      ++report_.runs;
      PlantSpecialFiles();
      picture_.clear();
      known_place_.reset();
      dos::ClearFaults();  // one left from the last run would fail its start-up
      const int status = RunCutterIn(install_.path(), fake->m);
      if (status != 0 && status != kKeysUsedUp) {
        Problem("the run ended with status " + std::to_string(status));
      }
      CheckFolders();
    }
    dos::ClearFaults();
    report_.special_files_named = keys_.special_names();
    return report_;
  }

 private:
  // Files in the sprite folder that are no sprite files, which the key stream names now and then:
  // a link to the settings file (a save must replace the link, never the file), a named pipe and
  // a link to an endless device (a load must be refused, not hang) and a file of zeros far
  // larger than a sprite (a load must give up on its first value). A save replaces the link and
  // the large file, so they are laid out again before each run.
  void PlantSpecialFiles() {
    const fs::path sprites = install_ / "SPRITES";
    if (!fs::is_symlink(sprites / "LINK.SPR")) {
      fs::remove(sprites / "LINK.SPR");
      fs::create_symlink("../ruta.inf", sprites / "LINK.SPR");
    }
    if (!fs::exists(sprites / "PIPE.SPR")) mkfifo((sprites / "PIPE.SPR").c_str(), 0644);
    if (!fs::is_symlink(sprites / "ZERO.SPR"))
      fs::create_symlink("/dev/zero", sprites / "ZERO.SPR");
    if (!fs::exists(sprites / "HUGE.SPR") ||
        fs::file_size(sprites / "HUGE.SPR") < static_cast<uintmax_t>(kHugeBytes)) {
      std::ofstream(sprites / "HUGE.SPR").put('\0');
      fs::resize_file(sprites / "HUGE.SPR", kHugeBytes);
    }
  }

  // Checks the screen, then gives the next keys to press. `timed`: the program waits with a
  // time-out, which runs out when no key comes.
  FakeHost::Group AtIdle(const Machine& m, bool timed) {
    ++report_.idle_moments;
    const Where where = WhereIs(m);
    if (where == Where::kWorkspace) {
      // The only timed wait of the workspace is the recovery's message.
      if (timed) ++report_.failures_shown;
      CheckWorkspace(m);
      MaybeInjectFault();
    }
    if (report_.keys >= options_.keys || report_.problems.size() >= kMostProblems) {
      throw ProgramEnd(kKeysUsedUp);
    }
    SampleHeap();
    FakeHost::Group group;
    for (const KeyPress& key : keys_.Next(where)) {
      group.keys.push_back(key);
      ++report_.keys;
      recent_.push_back(KeyName(key));
      if (recent_.size() > kKeysInReport) recent_.pop_front();
      // An arrow may move the frame before the legend shows its new place again.
      if (key.character == 0) known_place_.reset();
    }
    return group;
  }

  Where WhereIs(const Machine& m) const {
    // The panel's top line, which nothing in the workspace draws over.
    bool panel = true;
    for (int x = 0; x < 320 && panel; ++x) panel = m.vga.memory[143 * 320 + x] == 140;
    if (panel) return Where::kWorkspace;
    int first = 0, second = 0;
    for (size_t i = 0; i < form_pixels_.size(); ++i) {
      first += m.vga.memory[form_pixels_[i]] == first_form_[i];
      second += m.vga.memory[form_pixels_[i]] == second_form_[i];
    }
    const int most = static_cast<int>(form_pixels_.size());
    if (first == most) return Where::kMenuFirstForm;
    if (second == most) return Where::kMenuSecondForm;
    return Where::kElsewhere;
  }

  void CheckWorkspace(const Machine& m) {
    if (picture_.empty()) {
      ++report_.workspace_runs;
      picture_ = PictureShown(m);
      if (picture_.empty()) return Problem("the workspace shows neither picture");
    }
    const bool legend = TextShows(m, 20, 31, "X =", 138) && TextShows(m, 21, 31, "Y =", 138) &&
                        TextShows(m, 23, 31, "V =", 138);
    if (legend) {
      const auto x = ReadValue(m, 20), y = ReadValue(m, 21), step = ReadValue(m, 23);
      if (!x || !y || !step) return Problem("the values at column 35 cannot be read");
      if (*x < -7 || *x > 260 || *y < -6 || *y > 95 || *step < 1 || *step > 5) {
        return Problem("the frame is at " + std::to_string(*x) + ", " + std::to_string(*y) +
                       " with step " + std::to_string(*step));
      }
      // The values are those of the last preview, and the outline is drawn there: a move's own
      // poll, while it is erased, is never an idle moment.
      const OutlineCount outline = CountOutline(m, *x, *y);
      if (outline.drawn != outline.possible) return Problem("the outline is not drawn in full");
      known_place_ = {*x, *y};
      if (m.vga.memory[149 * 320 + 4] == 142 && m.vga.memory[190 * 320 + 55] == 142) {
        CheckPreview(m, *x, *y);
      }
      CheckNewSprites(m);
    }
    if (known_place_) CheckPicture(m, known_place_);
  }

  // Of the outline's pixels at (x, y) where the picture does not have the frame colour, how
  // many there are and how many show the frame colour.
  struct OutlineCount {
    int possible = 0;
    int drawn = 0;
  };
  OutlineCount CountOutline(const Machine& m, int x, int y) const {
    const int c = picture_[1 * 320 + 1];
    const int frame_colour = (c >= 250 ? c - 10 : c) + 5;
    OutlineCount count;
    auto look = [&](int px, int py) {
      if (picture_[py * 320 + px] == frame_colour) return;
      ++count.possible;
      if (m.vga.memory[py * 320 + px] == frame_colour) ++count.drawn;
    };
    for (int px = x + 7; px <= x + 58; ++px) {
      look(px, y + 6);
      look(px, y + 47);
    }
    for (int py = y + 7; py <= y + 46; ++py) {
      look(x + 7, py);
      look(x + 58, py);
    }
    return count;
  }

  // The picture the menu loaded, found by the pixels above the panel and below the frame's
  // outline at its first place, where the first pass has drawn it.
  std::vector<uint8_t> PictureShown(const Machine& m) const {
    constexpr int kBelowFirstOutline = 48 * 320;
    for (const char* name : {"PICS/bosque.dat", "PICS/NAVE.DAT"}) {
      std::vector<uint8_t> picture = ScreenPixels(install_ / name);
      if (picture.empty()) continue;
      if (std::equal(picture.begin() + kBelowFirstOutline, picture.begin() + 143 * 320,
                     m.vga.memory.begin() + kBelowFirstOutline)) {
        return picture;
      }
    }
    return {};
  }

  // Above the panel the screen is the picture, but for the frame's outline where there is one.
  void CheckPicture(const Machine& m, std::optional<std::pair<int, int>> outline) {
    for (int py = 0; py < 143; ++py) {
      const uint8_t* shown = m.vga.memory.data() + py * 320;
      const uint8_t* picture = picture_.data() + py * 320;
      if (std::equal(shown, shown + 320, picture)) continue;
      for (int px = 0; px < 320; ++px) {
        if (shown[px] == picture[px]) continue;
        if (outline) {
          const auto [x, y] = *outline;
          if (((px == x + 7 || px == x + 58) && py >= y + 6 && py <= y + 47) ||
              ((py == y + 6 || py == y + 47) && px >= x + 7 && px <= x + 58)) {
            continue;
          }
        }
        return Problem("the picture is changed at (" + std::to_string(px) + ", " +
                       std::to_string(py) + ")");
      }
    }
  }

  // The preview shows the picture inside the frame where the values say it is.
  void CheckPreview(const Machine& m, int x, int y) {
    for (int j = 0; j < 40; ++j) {
      for (int i = 0; i < 50; ++i) {
        if (m.vga.memory[(150 + j) * 320 + 5 + i] != picture_[(y + 7 + j) * 320 + x + 8 + i]) {
          return Problem("the preview differs from the frame's inside at " + std::to_string(i) +
                         ", " + std::to_string(j));
        }
      }
    }
  }

  // A sprite file written since the last look holds, as the writer writes it, a block of pixels
  // that the preview shows at a place four edges can cut out.
  void CheckNewSprites(const Machine& m) {
    // Each save puts a new file in place, which changes the folder.
    const auto folder_stamp = StampOf(install_ / "SPRITES");
    if (folder_stamp == sprite_folder_stamp_) return;
    sprite_folder_stamp_ = folder_stamp;
    const int64_t checked_until_ns = sprites_checked_until_ns_;
    for (const auto& entry : fs::directory_iterator(install_ / "SPRITES")) {
      const auto stamp = StampOf(entry.path());
      const std::string name = entry.path().filename().string();
      // Only what the cutter wrote: no link, no pipe and not the large file laid out for it.
      if (!stamp || !fs::is_regular_file(entry.symlink_status()) || stamp->size >= kHugeBytes ||
          stamp->modified_ns <= checked_until_ns) {
        continue;
      }
      sprites_checked_until_ns_ = std::max(sprites_checked_until_ns_, stamp->modified_ns);
      ++report_.sprites_checked;
      if (auto problem = SpriteProblem(m, ReadBytes(entry.path()))) {
        Problem(name + ": " + *problem);
      }
    }
  }

  std::optional<std::string> SpriteProblem(const Machine& m, const std::vector<uint8_t>& text) {
    size_t at = 0;
    while (at < text.size() && text[at] == ' ') ++at;
    int last_index = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      last_index = last_index * 10 + (text[at++] - '0');
      if (last_index > 1595) return "the last index is over 1595";
    }
    std::vector<int16_t> block(last_index + 1);
    try {
      ParseSpriteText(text, block);
    } catch (const Failure& failure) {
      return "it does not read back (code " + std::to_string(failure.code()) + ")";
    }
    if (block.size() < 2 || block[0] % 8 != 0) return "its width is not whole pixels";
    const int width = block[0] / 8, height = block[1];
    if (width < 1 || width > 50 || height < 1 || height > 40) return "its size is out of range";
    if (last_index != SpriteLastIndex(width, height)) return "its last index is wrong";
    const std::string text_written = SpriteFileText(static_cast<int16_t>(last_index), block);
    if (!std::equal(text.begin(), text.end(), text_written.begin(), text_written.end())) {
      return "its text is not as the writer writes it";
    }
    auto pixel = [&](int k) {
      return static_cast<uint8_t>(static_cast<uint16_t>(block[2 + k / 2]) >> (k % 2 ? 8 : 0));
    };
    const int pixels = width * height;
    for (int k = pixels; k < 2 * (last_index - 1); ++k) {
      if (pixel(k) != 0) return "it holds something after its pixels";
    }
    for (int top = 0; top + height <= 40; ++top) {
      for (int left = 0; left + width <= 50; ++left) {
        bool same = true;
        for (int k = 0; k < pixels && same; ++k) {
          same = pixel(k) == m.vga.memory[(150 + top + k / width) * 320 + 5 + left + k % width];
        }
        if (same) return std::nullopt;
      }
    }
    return "its pixels are nowhere in the preview";
  }

  // Files outside the sprite and picture folders stay as they were; those that were in the
  // picture folder stay too; nothing half-written is left anywhere.
  void CheckFolders() {
    const auto files = StampsUnder(install_.path());
    for (const auto& [name, stamp] : before_) {
      auto found = files.find(name);
      if (found == files.end() || found->second != stamp) Problem(name + " is changed or gone");
    }
    for (const auto& [name, stamp] : files) {
      if (name.find(".~sprcut-") != std::string::npos) Problem(name + " is left behind");
      const bool in_folders = name.starts_with("SPRITES/") || name.starts_with("PICS/");
      if (!in_folders && !before_.contains(name)) Problem(name + " is written outside the folders");
    }
  }

  // Now and then one of the next few opens, reads, writes, closes or renames fails, which only a
  // save or a load can meet here: the recovery shows it and the loop goes on, and no file is
  // lost.
  void MaybeInjectFault() {
    if (!std::bernoulli_distribution(1.0 / 200)(fault_random_)) return;
    static constexpr dos::Fault::Op kOps[] = {dos::Fault::kOpen, dos::Fault::kRead,
                                              dos::Fault::kWrite, dos::Fault::kClose,
                                              dos::Fault::kRename};
    static constexpr int kErrnos[] = {EIO, ENOSPC, EACCES, EMFILE, ENOENT, EROFS};
    auto pick = [&](int count) {
      return std::uniform_int_distribution(0, count - 1)(fault_random_);
    };
    dos::ClearFaults();
    dos::InjectFault({kOps[pick(5)], 1 + pick(3), kErrnos[pick(6)]});
    ++report_.faults_injected;
  }

  void SampleHeap() {
    if (report_.keys < next_heap_sample_) return;
    next_heap_sample_ = report_.keys + 1000;
    const int64_t heap = HeapInUse();
    if (report_.keys <= options_.keys / 10) {
      report_.early_heap_bytes = std::max(report_.early_heap_bytes, heap);
    } else {
      report_.peak_heap_bytes = std::max(report_.peak_heap_bytes, heap);
    }
  }

  void Problem(const std::string& what) {
    if (report_.problems.size() >= kMostProblems) return;
    std::string text = what + " (run " + std::to_string(report_.runs) + ", after key " +
                       std::to_string(report_.keys) + "; the keys before:";
    for (const std::string& key : recent_) text += " " + key;
    report_.problems.push_back(text + ")");
  }

  const Installation& install_;
  const SoakOptions options_;
  KeyStream keys_;
  std::mt19937_64 fault_random_;
  SoakReport report_;
  std::vector<int> form_pixels_;
  std::vector<uint8_t> first_form_, second_form_;
  std::map<std::string, FileStamp> before_;
  std::vector<uint8_t> picture_;
  std::optional<std::pair<int, int>> known_place_;
  // Sprite files written up to this time have been checked; the soak's own memory must not
  // grow with the files it sees.
  int64_t sprites_checked_until_ns_ = 0;
  std::optional<FileStamp> sprite_folder_stamp_;
  int64_t next_heap_sample_ = 0;
  std::deque<std::string> recent_;
};

}  // namespace

SoakReport RunSoak(const SoakOptions& options) {
  Installation install;
  return Soak(install, options).Run();
}
