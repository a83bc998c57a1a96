/*
 * Builds in memory the files offered for one sprite. The input is parsed once; the .SPR entry is a
 * copy of the given bytes, the PNG comes from the sprite as parsed, and the program text and BSAVE
 * blocks come from the form prepared for drawing.
 */
#include "frontend/web/sprite_downloads.h"

#include "frontend/web/stored_png.h"
#include "sprconv/bsave.h"
#include "sprconv/program_text.h"
#include "sprconv/screen_files.h"
#include "sprconv/sprites.h"

namespace {

std::vector<uint8_t> BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

std::vector<DownloadFile> SpriteDownloads(const std::string& file_name,
                                          std::span<const uint8_t> bytes,
                                          const ColourTable& palette,
                                          std::optional<int> transparent) {
  const Sprite sprite = ParseSprite(bytes, file_name);
  // Without a transparent index the sprite is used unchanged and has no mask, which also leaves
  // out the mask file below.
  const ProgramSprite drawn = transparent ? MaskedSprite(sprite, static_cast<uint8_t>(*transparent))
                                          : ProgramSprite{sprite, std::nullopt};
  const std::string base = WithoutExtension(file_name);
  const std::string name = ProgramNameFor(file_name);
  std::vector<DownloadFile> files = {
      {file_name, {bytes.begin(), bytes.end()}},
      {base + ".png",
       StoredIndexedPng(sprite.width, sprite.height, sprite.pixels, palette, transparent)},
      {base + ".BAS", BytesOf(BasicFragment(drawn, name, palette, std::nullopt))},
      {base + ".h", BytesOf(CHeader(drawn, name, palette))},
      {base + ".BSV", BsaveBytes(ImageBlock(drawn.sprite))},
  };
  // HERO.SPR gives HEROM.BSV here, beside HERO.BSV.
  if (drawn.mask) files.push_back({base + "M.BSV", BsaveBytes(ImageBlock(*drawn.mask))});
  return files;
}
