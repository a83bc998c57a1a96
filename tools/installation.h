#pragma once

#include <filesystem>
#include <optional>

#include "cutter/texts.h"

// Lays out a complete installation in `folder`: "ruta.inf" naming DATA/, SPRITES/ and PICS/; the
// cutter's resources in DATA/; an empty SPRITES/; and in PICS/ the converter (copied from
// `converter` under the name the menu runs, where there is one) with the sample pictures.
// The menu screens say their texts in `language`. Existing files of these names are replaced.
// Throws std::runtime_error or std::filesystem::filesystem_error on failure.
void LayOutInstallation(const std::filesystem::path& folder,
                        const std::optional<std::filesystem::path>& converter,
                        Language language = Language::kSpanish);
