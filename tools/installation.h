#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "cutter/texts.h"

// What laying out an installation did, by names relative to its folder.
struct LayOutResult {
  std::vector<std::filesystem::path> written;
  // Sample pictures that were there already: the user may have edited them, so they stay.
  std::vector<std::filesystem::path> kept;
};

// Lays out a complete installation in `folder`: "ruta.inf" naming DATA/, SPRITES/ and PICS/; the
// cutter's resources in DATA/; SPRITES/; and in PICS/ the converter (copied from `converter`
// under the name the menu runs, where there is one) with the sample pictures. The program's
// files are replaced; nothing else in the folder is touched, and a sample picture that is there
// in any letter case is kept. Throws std::runtime_error or std::filesystem::filesystem_error on
// failure. The menu screens say their texts in `language`.
LayOutResult LayOutInstallation(const std::filesystem::path& folder,
                                const std::optional<std::filesystem::path>& converter,
                                Language language = Language::kSpanish);

// The same, with the files of the installation in `demo` (one without the converter, as it is
// installed) in place of the drawn ones. A demo that cannot be read throws std::runtime_error
// naming it before anything is written.
LayOutResult CopyInstallation(const std::filesystem::path& demo,
                              const std::filesystem::path& folder,
                              const std::optional<std::filesystem::path>& converter);

// Whether `folder` holds "ruta.inf" in any letter case, as the cutter finds it.
bool IsInstallation(const std::filesystem::path& folder);
