/*
 * Runs the export command, which turns one sprite file into a PNG, a BASIC fragment, a C header
 * and BSAVE files, as asked. The arguments are checked first, then the inputs are read and the
 * output names checked against them, and only then is the sprite parsed and converted. The program
 * texts and BSAVE files are made from the sprite as prepared for drawing with a mask, the PNG from
 * the sprite as read.
 */
#include <optional>
#include <string>
#include <vector>

#include "sprconv/bsave.h"
#include "sprconv/commands.h"
#include "sprconv/files.h"
#include "sprconv/messages.h"
#include "sprconv/palette_source.h"
#include "sprconv/png_file.h"
#include "sprconv/program_text.h"
#include "sprconv/screen_files.h"
#include "sprconv/sprites.h"

namespace {

// The BASIC fragment made for this loader refers to the BSAVE files by name, so they have to be
// exported in the same run.
void CheckLoader(const ExportArguments& arguments) {
  if (!arguments.bload) return;
  if (arguments.basic.empty() || arguments.bsave.empty()) {
    throw UserError("--loader bload: give --basic and the --bsave file it loads");
  }
  if (arguments.mask && arguments.bsave_mask.empty()) {
    throw UserError("--loader bload --mask: give --bsave-mask for the mask it loads");
  }
}

}  // namespace

void RunExport(const ExportArguments& arguments) {
  // --bsave-mask is not counted, as the mask alone is no export of the sprite.
  if (arguments.png.empty() && arguments.basic.empty() && arguments.c.empty() &&
      arguments.bsave.empty()) {
    throw UserError("export: name an output with --png, --basic, --c or --bsave");
  }
  const std::string name =
      arguments.name.empty() ? ProgramNameFor(arguments.sprite) : arguments.name;
  if (!IsProgramName(name)) {
    throw UserError("--name " + name +
                    ": a program name is a letter, then letters and digits, 32 at most");
  }
  // The index is narrowed to a byte further down, where 256 would turn into 0.
  if (arguments.mask && (*arguments.mask < 0 || *arguments.mask > 255)) {
    throw UserError("--mask " + std::to_string(*arguments.mask) + ": an index is 0 to 255");
  }
  CheckLoader(arguments);
  std::vector<std::string> outputs;
  for (const std::string* output :
       {&arguments.png, &arguments.basic, &arguments.c, &arguments.bsave, &arguments.bsave_mask}) {
    // Outputs not asked for are left out, or two empty names would reach CheckNamedOnce as the
    // same file.
    if (!output->empty()) outputs.push_back(*output);
  }
  Inputs inputs;
  // A reference into `inputs` that is used again after the palette is read, so reading another
  // file must leave these bytes in place.
  const std::vector<uint8_t>& sprite_bytes = inputs.Read(arguments.sprite);
  if (!arguments.palette.empty()) ReadPaletteSource(arguments.palette, inputs);
  CheckNamedOnce(outputs);
  CheckOutputs(outputs, arguments.force, inputs);

  const Sprite sprite = ParseSprite(sprite_bytes, arguments.sprite);
  // Without --mask the sprite is drawn as it is, and the empty mask tells the writers so.
  const ProgramSprite drawn = arguments.mask
                                  ? MaskedSprite(sprite, static_cast<uint8_t>(*arguments.mask))
                                  : ProgramSprite{sprite, std::nullopt};
  std::optional<ColourTable> palette;
  if (!arguments.palette.empty()) palette = PaletteSourceOf("--palette", arguments.palette, inputs);
  std::optional<BloadFiles> bload;
  // Set only for the BLOAD loader; its mask name stays empty when no mask file is asked for.
  if (arguments.bload) bload = BloadFiles{arguments.bsave, arguments.bsave_mask};

  // Made before anything is written, as a block too long for BSAVE is refused.
  const std::vector<uint8_t> bsave =
      arguments.bsave.empty() ? std::vector<uint8_t>{} : BsaveBytes(ImageBlock(drawn.sprite));
  const std::vector<uint8_t> bsave_mask =
      arguments.bsave_mask.empty() ? std::vector<uint8_t>{} : BsaveBytes(ImageBlock(*drawn.mask));
  OutputFiles files;
  if (!arguments.png.empty()) {
    // The PNG needs some palette, so it falls back to the default VGA one, while the BASIC and C
    // writers are told when none was given. The mask index is handed over separately, as the
    // pixels here are the unmasked ones.
    files.Write(arguments.png,
                IndexedPngBytes(sprite.width, sprite.height, sprite.pixels,
                                palette.value_or(DefaultVgaPalette()), arguments.mask));
  }
  if (!arguments.basic.empty())
    files.Write(arguments.basic, BasicFragment(drawn, name, palette, bload));
  if (!arguments.c.empty()) files.Write(arguments.c, CHeader(drawn, name, palette));
  if (!arguments.bsave.empty()) files.Write(arguments.bsave, bsave);
  if (!arguments.bsave_mask.empty()) files.Write(arguments.bsave_mask, bsave_mask);
  // The single commit follows all the writes, so a conversion that throws never reaches it.
  files.Commit();
}
