#include "cutter/menu.h"

#include <string>
#include <string_view>

#include "cutter/editor.h"
#include "cutter/screen_in_view.h"
#include "formats/picture_files.h"
#include "platform/error.h"
#include "services/fatal_report.h"
#include "services/run_command.h"
#include "services/screen.h"

namespace {

constexpr int kNameLength = 13;
constexpr int kFieldColumn = 15;
constexpr int kFirstFieldRow = 10;
constexpr int kSecondFieldRow = 17;

enum class PassOutcome { kPictureLoaded, kRestartMenu, kNextPass };

// The menu's own palette and screens never change during a run: a failure to load one would
// fail again at every menu start, restarting in silence for ever. It ends the program with a
// report that names the file instead.
template <typename Load>
void LoadMenuResource(Machine& m, const std::string& path, Load load) {
  try {
    load();
  } catch (const Failure& f) {
    FatalErrorReport(m, f.code(), path);
  }
}

void ShowMenuScreen(CutterState& s, std::string_view name) {
  const std::string path = s.folders.data + std::string(name);
  LoadMenuResource(s.machine, path, [&] { LoadScreenImage(s.machine, path); });
}

void StartMenu(CutterState& s) {
  s.phase = Phase::kPictureMenu;
  const std::string palette_path = s.folders.data + "PRINCI.PAL";
  LoadMenuResource(s.machine, palette_path,
                   [&] { LoadPaletteFile(s.machine, s.channels, 1, palette_path); });
  ShowMenuScreen(s, "PIXR.DAT");
  s.step = 2;
}

std::string AskPictureName(CutterState& s, int row) {
  if (s.menu_mode == MenuMode::kSciPicture) {
    s.machine.screen_in_view = screen_in_view::kSciPictureName;
  } else {
    s.machine.screen_in_view =
        row == kFirstFieldRow ? screen_in_view::kPaletteName : screen_in_view::kImageName;
  }
  Locate(s.machine, row, kFieldColumn);
  return EditLine(s, kNameLength, CharacterClass::kLettersAndNumbers, "");
}

// Only the four characters at the first dot count; whatever follows them does not.
bool HasExtensionAtFirstDot(const std::string& name, std::string_view extension) {
  const size_t dot = name.find('.');
  return dot != std::string::npos && name.compare(dot, extension.size(), extension) == 0;
}

void ProveExists(CutterState& s, int channel, const std::string& path) {
  s.channels.OpenForInput(channel, path);
  s.channels.Close(channel);
}

PassOutcome LoadSciPicture(CutterState& s, const std::string& field) {
  const std::string& pictures = s.folders.pictures;
  const std::string name = TypedText(field);
  ProveExists(s, 1, pictures + name);
  if (!HasExtensionAtFirstDot(name, ".SCI")) return PassOutcome::kRestartMenu;
  const std::string base = pictures + name.substr(0, name.find('.'));
  RunCommand(s.machine, pictures + "PIXRA " + base + ".SCI");
  LoadPaletteFile(s.machine, s.channels, 2, base + ".PAL");
  LoadScreenImage(s.machine, base + ".DAT");
  return PassOutcome::kPictureLoaded;
}

PassOutcome LoadPicturePair(CutterState& s, const std::string& palette_field,
                            const std::string& image_field) {
  const std::string& pictures = s.folders.pictures;
  const std::string palette_name = TypedText(palette_field);
  ProveExists(s, 4, pictures + palette_name);
  if (!HasExtensionAtFirstDot(palette_name, ".PAL")) return PassOutcome::kRestartMenu;
  LoadPaletteFile(s.machine, s.channels, 2, pictures + palette_name);
  LoadScreenImage(s.machine, pictures + TypedText(image_field));
  return PassOutcome::kPictureLoaded;
}

// The names are local to the pass: the checks below use a name only when its entry in this
// very pass ended with Enter.
PassOutcome RunMenuPass(CutterState& s) {
  PollKey(s.machine);  // a key left waiting from before is dropped

  std::string sci_name;
  std::string palette_name;
  std::string image_name;
  if (s.menu_mode == MenuMode::kSciPicture) {
    ShowMenuScreen(s, "PIXR.DAT");
    sci_name = AskPictureName(s, kFirstFieldRow);
  }
  // The comma key in the first screen's field has just switched to the palette and image: the
  // second screen follows within the same pass.
  if (s.menu_mode == MenuMode::kPaletteAndImage) {
    ShowMenuScreen(s, "PIXRA.DAT");
    palette_name = AskPictureName(s, kFirstFieldRow);
    if (s.name_accepted == NameAccepted::kYes) image_name = AskPictureName(s, kSecondFieldRow);
  }

  if (s.menu_mode == MenuMode::kSciPicture && s.name_accepted == NameAccepted::kYes) {
    return LoadSciPicture(s, sci_name);
  }
  if (s.menu_mode == MenuMode::kPaletteAndImage) {
    return LoadPicturePair(s, palette_name, image_name);
  }
  return PassOutcome::kNextPass;
}

}  // namespace

void RunPictureMenu(CutterState& s) {
  for (;;) {
    StartMenu(s);
    PassOutcome outcome = PassOutcome::kNextPass;
    while (outcome == PassOutcome::kNextPass) outcome = RunMenuPass(s);
    if (outcome == PassOutcome::kPictureLoaded) return;
  }
}
