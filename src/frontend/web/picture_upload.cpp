#include "frontend/web/picture_upload.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "formats/picture_file_bytes.h"
#include "formats/picture_layouts.h"
#include "formats/sprite_file.h"
#include "formats/value_reader.h"
#include "platform/dos_files.h"
#include "platform/error.h"
#include "platform/folder_index.h"
#include "platform/letter_case.h"
#include "services/screen.h"
#include "sprconv/messages.h"
#include "sprconv/screen_files.h"

namespace {

// The menu's fields hold a DOS name: eight characters before the dot.
constexpr size_t kLongestBase = 8;

// A picture in today's formats becomes a palette file and a screen image file.
enum class Kind { kSci, kPalette, kScreenImage, kSprite, kPicture };

struct KindRules {
  const char* extension;    // the one it is stored under
  const char* placeholder;  // the base of a name without letters or digits
};

KindRules RulesOf(Kind kind) {
  switch (kind) {
    case Kind::kSci:
      return {".SCI", "PICTURE"};
    case Kind::kPalette:
      return {".PAL", "PICTURE"};
    case Kind::kScreenImage:
      return {".DAT", "PICTURE"};
    case Kind::kSprite:
      return {".SPR", "SPRITE"};
    case Kind::kPicture:
      return {".PAL", "PICTURE"};
  }
  return {};
}

// What the user does to open the file stored as `stored`; `taken` says which names the folder
// has. A palette and a screen image of one name open together, and the help panel lists the pair
// unless an SCI picture of that name stands for it.
template <typename Taken>
std::string HowToOpen(Kind kind, const std::string& stored, const Taken& taken) {
  const std::string base = stored.substr(0, stored.rfind('.'));
  switch (kind) {
    case Kind::kSci:
      return "type " + stored + " in the first menu form, or choose it in the help panel";
    case Kind::kPalette:
    case Kind::kScreenImage:
    case Kind::kPicture:
      if (taken(base + (kind == Kind::kPalette ? ".DAT" : ".PAL")) && !taken(base + ".SCI")) {
        return "type " + base + ".PAL and " + base +
               ".DAT in the second menu form, or choose it in the help panel";
      }
      return "type " + stored + " in the second menu form (comma)";
    case Kind::kSprite:
      return "press L in the workspace and type " + stored;
  }
  return {};
}

// The text from the last dot on, in capitals.
std::string Extension(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dos::AsciiUpper(dot == std::string_view::npos ? "" : name.substr(dot));
}

bool IsScreenImage(std::span<const uint8_t> bytes) {
  // The size test must come first: reading the flag and taking the fixed-size header below both
  // need that many bytes.
  if (bytes.size() < kScreenImageHeaderBytes || bytes[0] != kScreenImageFlag) return false;
  return bytes.size() >=
         kScreenImageHeaderBytes + ScreenImageLength(bytes.first<kScreenImageHeaderBytes>());
}

// Whether the L key loads it: its last index, then the elements of a whole block.
bool IsLoadableSprite(std::span<const uint8_t> text) {
  try {
    ValueReader reader(ByteFeed(text));
    const int16_t last_index = reader.ReadNumber();
    if (last_index < 0) return false;
    std::vector<int16_t> block(static_cast<size_t>(last_index) + 1);
    ParseSpriteText(text, block);
    return HoldsWholeBlock(block);
  } catch (const Failure&) {
    return false;
  }
}

// The kind of file it is, or why it is not added.
struct Verdict {
  std::optional<Kind> kind;
  std::string refusal;
};

Verdict Examine(std::string_view name, std::span<const uint8_t> bytes) {
  const bool plain_name =
      !name.empty() && name != "." && name != ".." &&
      std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 || c == 127 || c == '/' || c == '\\';
      });
  if (!plain_name) return {{}, "a file name without control characters or folders is needed"};
  const std::optional<PageDecoder> decoder = PageDecoderOf(bytes);
  if (bytes.size() > (decoder ? kLargestPictureUpload : kLargestUpload))
    return {{}, decoder ? "larger than 16 MB" : "larger than 1 MB"};
  const std::string extension = Extension(name);
  if (extension.starts_with(".SCI")) {
    if (bytes.size() >= kSciPictureBytes) return {Kind::kSci, ""};
    return {{}, "an SCI picture holds at least " + std::to_string(kSciPictureBytes) + " bytes"};
  }
  if (extension.starts_with(".PAL")) {
    if (bytes.size() == kPaletteBytes) return {Kind::kPalette, ""};
    return {{}, "a palette file holds " + std::to_string(kPaletteBytes) + " bytes"};
  }
  if (extension.starts_with(".SPR")) {
    if (IsLoadableSprite(bytes)) return {Kind::kSprite, ""};
    return {{}, "not a sprite file (its last index, then the numbers of a whole block)"};
  }
  if (IsScreenImage(bytes)) return {Kind::kScreenImage, ""};
  if (decoder) return {Kind::kPicture, ""};
  return {{},
          "neither a picture (PNG, GIF, BMP, JPEG, WebP or PCX), an SCI picture (.SCI), a palette "
          "file (.PAL), a screen image (flag 0xFD, then the data its header announces) nor a "
          "sprite file (.SPR)"};
}

// The letters and digits of the name before its last dot, in capitals, at most kLongestBase.
std::string BaseOf(std::string_view name, const char* placeholder) {
  std::string base;
  for (char c : name.substr(0, name.rfind('.'))) {
    const char upper = dos::AsciiUpper(c);
    if (base.size() < kLongestBase &&
        ((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9')))
      base += upper;
  }
  return base.empty() ? placeholder : base;
}

struct StoredFile {
  std::string path;
  std::span<const uint8_t> bytes;
};

// Writes the files all or none.
dos::Error WriteTogether(const std::vector<StoredFile>& files) {
  dos::ReplacementBatch batch;
  for (const StoredFile& stored : files) {
    dos::File file;
    size_t done = 0;
    dos::Error error = batch.CreateReplacement(file, stored.path);
    if (error == dos::Error::kOk) error = file.Write(stored.bytes, done);
    if (error == dos::Error::kOk && done < stored.bytes.size()) error = dos::Error::kGeneralFailure;
    if (error == dos::Error::kOk) error = batch.Add(file);
    if (error != dos::Error::kOk) return error;
  }
  return batch.Commit();
}

// The palette file of the picture folder that the user chose to put pictures onto.
ColourTable ChosenPalette(const std::string& folder, const std::string& palette,
                          const std::string& name) {
  dos::File file;
  std::array<uint8_t, kPaletteBytes + 1> bytes{};
  size_t done = 0;
  if (file.Open(folder + palette, dos::Access::kRead) != dos::Error::kOk ||
      file.Read(bytes, done) != dos::Error::kOk || done != kPaletteBytes) {
    throw UserError(name + ": the palette file " + palette + " cannot be read");
  }
  return PaletteFileColours(std::span(bytes).first<kPaletteBytes>());
}

// The options of sprconv import for the user's choices.
ImportOptions OptionsOf(const std::string& folder, const PictureChoices& choices,
                        const std::string& name) {
  ImportOptions options;
  options.fit = choices.fit;
  options.dither = choices.dither;
  if (!choices.palette.empty()) options.palette = ChosenPalette(folder, choices.palette, name);
  return options;
}

}  // namespace

std::string AddUserFile(const UploadFolders& folders, std::string_view name,
                        std::span<const uint8_t> bytes, const PictureChoices& choices,
                        const PictureConverter& convert) {
  const std::string shown(name);
  const Verdict verdict = Examine(name, bytes);
  if (!verdict.kind) return shown + ": not added: " + verdict.refusal;
  const Kind kind = *verdict.kind;
  const KindRules rules = RulesOf(kind);
  const std::string folder(kind == Kind::kSprite ? folders.sprites : folders.pictures);
  const std::string folder_name = kind == Kind::kSprite ? "sprite folder" : "picture folder";
  const std::string host_folder = dos::ResolvePath(folder);
  const auto taken = [&](const std::string& file) {
    return dos::FindEntry(host_folder, file).has_value();
  };
  // A picture's pair needs both of its names free.
  const auto name_taken = [&](const std::string& stored) {
    return taken(stored) || (kind == Kind::kPicture && taken(WithExtension(stored, "DAT")));
  };

  const std::string base = BaseOf(name, rules.placeholder);
  std::string stored = base + rules.extension;
  if (dos::SameName(stored, name)) {
    // The name is the user's own choice, and one the menu types: it is never changed or reused.
    if (taken(stored))
      return shown + ": not added: the " + folder_name + " has a file of that name";
  } else {
    for (int number = 2; name_taken(stored); ++number) {
      const std::string suffix = std::to_string(number);
      stored = base.substr(0, kLongestBase - suffix.size()) + suffix + rules.extension;
    }
  }

  std::vector<StoredFile> files;
  PicturePair pair;
  if (kind == Kind::kPicture) {
    try {
      // Called here rather than in a helper: in the page the call waits for the picture
      // program, and the page's build lists each function that can be on the stack then.
      pair = convert(shown, bytes, OptionsOf(folder, choices, shown));
    } catch (const UserError& error) {
      // The message names the file first, as the page shows it.
      return shown + ": not added:" + std::string(error.what()).substr(shown.size() + 1);
    }
    files = {{folder + stored, pair.palette},
             {folder + WithExtension(stored, "DAT"), pair.screen_image}};
  } else {
    files = {{folder + stored, bytes}};
  }
  if (const dos::Error error = WriteTogether(files); error != dos::Error::kOk) {
    return shown + ": not added: the " + folder_name + " refused it (" +
           std::string(dos::Describe(error)) + ")";
  }
  return shown + ": added as " +
         stored.substr(0, stored.size() - std::string_view(rules.extension).size()) + ": " +
         HowToOpen(kind, stored, taken);
}
