/*
 * Reads folder settings as a run of text values through a ValueReader, fed either from an open
 * channel or from bytes in memory.
 */
#include "cutter/folder_settings.h"

#include <algorithm>

#include "formats/value_reader.h"

namespace {

constexpr int kSettingsChannel = 2;

}  // namespace

FolderSettings ReadFolderSettings(FileChannels& channels) {
  channels.OpenForInput(kSettingsChannel, "ruta.inf");
  ValueReader reader(ChannelFeed(channels, kSettingsChannel));
  FolderSettings folders;
  folders.data = reader.ReadText();
  folders.sprites = reader.ReadText();
  folders.pictures = reader.ReadText();
  channels.Close(kSettingsChannel);
  return folders;
}

std::vector<std::string> ReadInfValues(std::span<const uint8_t> text, int count) {
  ValueReader reader(ByteFeed(text));
  std::vector<std::string> values;
  // A negative count would convert to a huge size here; taken as 0 it gives an empty list.
  values.reserve(std::max(count, 0));
  for (int i = 0; i < count; ++i) values.push_back(reader.ReadText());
  return values;
}
