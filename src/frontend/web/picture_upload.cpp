#include "frontend/web/picture_upload.h"

#include <algorithm>
#include <optional>

#include "formats/picture_layouts.h"
#include "platform/dos_files.h"
#include "platform/letter_case.h"

namespace {

// The text from the first dot on, in capitals, as the menu compares it.
std::string Extension(std::string_view name) {
  const size_t dot = name.find('.');
  return dos::AsciiUpper(dot == std::string_view::npos ? "" : name.substr(dot));
}

bool IsScreenImage(std::span<const uint8_t> bytes) {
  if (bytes.size() < kScreenImageHeaderBytes || bytes[0] != kScreenImageFlag) return false;
  return bytes.size() >=
         kScreenImageHeaderBytes + ScreenImageLength(bytes.first<kScreenImageHeaderBytes>());
}

// Why the file is not added, or nullopt.
std::optional<std::string> Refusal(std::string_view name, std::span<const uint8_t> bytes) {
  // The menu's entry field takes the characters a keyboard types into a name: a name of other
  // characters could be added but never opened.
  const bool typeable = std::all_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) > 32 && static_cast<unsigned char>(c) < 127;
  });
  const bool plain_name = !name.empty() && name != "." && name != ".." &&
                          name.find_first_of("/\\") == std::string_view::npos;
  if (!typeable || !plain_name || !dos::IsValidName(name)) {
    return "not added: a file name of letters, digits and punctuation is needed, without blanks, "
           "folders, quotation marks or any of + , : ; < = > [ ] |";
  }
  if (bytes.size() > kLargestUpload) return "not added: larger than 1 MB";
  const std::string extension = Extension(name);
  if (extension.starts_with(".SCI")) {
    if (bytes.size() >= kSciPictureBytes) return std::nullopt;
    return "not added: an SCI picture holds at least " + std::to_string(kSciPictureBytes) +
           " bytes";
  }
  if (extension.starts_with(".PAL")) {
    if (bytes.size() == kPaletteBytes) return std::nullopt;
    return "not added: a palette file holds " + std::to_string(kPaletteBytes) + " bytes";
  }
  if (IsScreenImage(bytes)) return std::nullopt;
  return "not added: neither an SCI picture (.SCI), a palette file (.PAL) nor a screen image "
         "(flag 0xFD, then the data its header announces)";
}

}  // namespace

std::string AddPicture(std::string_view picture_folder, std::string_view name,
                       std::span<const uint8_t> bytes) {
  const std::string shown(name);
  if (std::optional<std::string> refusal = Refusal(name, bytes)) return shown + ": " + *refusal;
  const std::string path = std::string(picture_folder) + shown;
  dos::File file;
  size_t done = 0;
  dos::Error error = file.CreateReplacement(path);
  if (error == dos::Error::kOk) error = file.Write(bytes, done);
  if (error == dos::Error::kOk && done < bytes.size()) error = dos::Error::kGeneralFailure;
  if (error == dos::Error::kOk) error = file.Commit();
  if (error != dos::Error::kOk) {
    return shown + ": not added: the picture folder refused it (" +
           std::string(dos::Describe(error)) + ")";
  }
  return shown + ": added to the picture folder";
}
