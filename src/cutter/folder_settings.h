#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cutter/state.h"
#include "platform/file_channels.h"

// Reads the data, sprite and picture folders, in that order, from "ruta.inf" in the current
// folder on channel 2, and closes the channel. Fails with the open's code (53 when the file is
// missing) or 62 when the file holds fewer than three values; the channel then stays open.
FolderSettings ReadFolderSettings(FileChannels& channels);

// The first `count` values of a "ruta.inf" text held in memory, by the same rules.
std::vector<std::string> ReadInfValues(std::span<const uint8_t> text, int count);
