#pragma once

#include <string_view>

#include "formats/picture_layouts.h"
#include "platform/file_channels.h"
#include "platform/machine.h"

// Sets all 256 colour registers from the palette file at `path`, read on `channel`. A short file
// gives zeros for what it lacks, a missing one is created empty, a read-only one loads all the
// same. The registers change only once the file has been read.
void LoadPaletteFile(Machine& m, FileChannels& channels, int channel, std::string_view path);

// Copies a screen image file's data into video memory from offset 0, whatever its segment and
// offset words say. Fails with 54 for a short header or a flag other than 0xFD, before the
// screen changes, and for data shorter than the length word, after what arrived is on screen.
void LoadScreenImage(Machine& m, std::string_view path);
