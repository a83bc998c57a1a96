#pragma once

#include <filesystem>

// Lays out a complete installation in `folder`: "ruta.inf" naming DATA/, SPRITES/ and PICS/; the
// cutter's resources in DATA/; an empty SPRITES/; and in PICS/ the converter (copied from
// `converter` under the name the menu runs) with the sample pictures. Existing files of these
// names are replaced. Throws std::runtime_error or std::filesystem::filesystem_error on failure.
void LayOutInstallation(const std::filesystem::path& folder,
                        const std::filesystem::path& converter);
