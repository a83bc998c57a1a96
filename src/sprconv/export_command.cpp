#include <optional>
#include <string>
#include <vector>

#include "formats/picture_file_bytes.h"
#include "sprconv/commands.h"
#include "sprconv/files.h"
#include "sprconv/messages.h"
#include "sprconv/png_file.h"
#include "sprconv/program_text.h"
#include "sprconv/screen_files.h"
#include "sprconv/sprites.h"

void RunExport(const ExportArguments& arguments) {
  if (arguments.png.empty() && arguments.basic.empty() && arguments.c.empty()) {
    throw UserError("export: name an output with --png, --basic or --c");
  }
  const std::string name =
      arguments.name.empty() ? ProgramNameFor(arguments.sprite) : arguments.name;
  if (!IsProgramName(name)) {
    throw UserError("--name " + name +
                    ": a program name is a letter, then letters and digits, 32 at most");
  }
  if (arguments.transparent && (*arguments.transparent < 0 || *arguments.transparent > 255)) {
    throw UserError("--transparent " + std::to_string(*arguments.transparent) +
                    ": an index is 0 to 255");
  }
  std::vector<std::string> outputs;
  for (const std::string* output : {&arguments.png, &arguments.basic, &arguments.c}) {
    if (!output->empty()) outputs.push_back(*output);
  }
  Inputs inputs;
  const std::vector<uint8_t>& sprite_bytes = inputs.Read(arguments.sprite);
  std::optional<ColourTable> palette;
  if (!arguments.palette.empty()) palette = PaletteFileColours(inputs.Read(arguments.palette));
  CheckNamedOnce(outputs);
  CheckOutputs(outputs, arguments.force, inputs);

  const Sprite sprite = ParseSprite(sprite_bytes, arguments.sprite);
  OutputFiles files;
  if (!arguments.png.empty()) {
    files.Write(arguments.png,
                IndexedPngBytes(sprite.width, sprite.height, sprite.pixels,
                                palette.value_or(DefaultVgaPalette()), arguments.transparent));
  }
  if (!arguments.basic.empty()) files.Write(arguments.basic, BasicFragment(sprite, name, palette));
  if (!arguments.c.empty()) files.Write(arguments.c, CHeader(sprite, name, palette));
  files.Commit();
}
