#pragma once

#include <string_view>

// The text of one file of the assets folder, as compiled in ("nave.txt").
std::string_view AssetText(std::string_view name);
