// The page brings pictures in as sprconv import does: the same pair for the same file and fit.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "frontend/web/picture_conversion.h"
#include "sprconv/messages.h"
#include "sprconv/own_decoders.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

struct Named {
  std::string name;
  Bytes bytes;
};

// One pattern goes through three file formats, so a difference in a single decoder shows up;
// small.png covers a picture that doesn't fill the screen.
std::vector<Named> IndexedPictures() {
  // Larger than the screen, so that each fit places it differently.
  const IndexedPng pattern = PatternPicture(347, 229);
  std::vector<Named> pictures = {{"pattern.png", IndexedPngBytes(pattern)},
                                 {"pattern.gif", GifBytes(pattern)},
                                 {"pattern.pcx", PcxBytes(pattern)},
                                 {"small.png", IndexedPngBytes(PatternPicture(100, 61))}};
  for (const char* real : {"tecnoballz_all_sprites.png", "heroes_olympus.pcx"}) {
    const fs::path path = fs::path(SPRCUT_REALDATA_DIR) / real;
    // The real pictures are optional: without them the test still runs on the generated ones.
    if (fs::exists(path)) pictures.push_back({real, ReadBytes(path)});
  }
  return pictures;
}

TEST(PageImport, IndexedPicturesGiveSprconvImportsPairForEachFit) {
  TempFolder folder;
  for (const Named& picture : IndexedPictures()) {
    WriteBytes(folder.path() / picture.name, picture.bytes);
    for (const auto& [fit, option] :
         {std::pair(Fit::kCrop, "crop"), std::pair(Fit::kScale, "scale"),
          std::pair(Fit::kPad, "pad")}) {
      SCOPED_TRACE(picture.name + " " + option);
      // DecodeOwnFormats throws for formats it doesn't take, so this check comes before the direct
      // call below.
      ASSERT_EQ(PageDecoderOf(picture.bytes), PageDecoder::kOwn);
      // Each round writes OUT.PAL and OUT.DAT again, so --force is needed from the second round
      // on.
      const Outcome outcome =
          Sprconv({"import", picture.name, "OUT", "--fit", option, "--force"}, folder.path());
      ASSERT_EQ(outcome.status, 0) << outcome.err;
      ImportOptions options;
      // Only the fit is set. The other options keep their defaults, which must therefore agree
      // with what the command does without further arguments.
      options.fit = fit;
      const PicturePair pair =
          ConvertPicture(DecodeOwnFormats(picture.bytes, picture.name), options);
      EXPECT_EQ(pair.palette, ReadBytes(folder.path() / "OUT.PAL"));
      EXPECT_EQ(pair.screen_image, ReadBytes(folder.path() / "OUT.DAT"));
    }
  }
}

TEST(PageImport, TheBrowserDecodesBmpJpegAndWebpAndNothingElseIsTaken) {
  const IndexedPng pattern = PatternPicture(8, 8);
  EXPECT_EQ(PageDecoderOf(BmpBytes(pattern)), PageDecoder::kBrowser);
  // The first bytes decide: four are enough for a JPEG, and the WEBP header below has a zero
  // length field and no image data after it.
  EXPECT_EQ(PageDecoderOf(Bytes{0xFF, 0xD8, 0xFF, 0xE0}), PageDecoder::kBrowser);
  EXPECT_EQ(PageDecoderOf(Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}),
            PageDecoder::kBrowser);
  // The refused inputs include an empty file and the starts of QOI and TIFF files. Bytes(7, 0xFD)
  // with round brackets is seven bytes of 0xFD, not a list of two values.
  for (const Bytes& other :
       {Bytes{}, Bytes{'q', 'o', 'i', 'f'}, Bytes{'I', 'I', '*', 0}, Bytes(7, 0xFD)}) {
    // An unknown format is an empty result when asking for the decoder, but a UserError when
    // decoding is tried anyway.
    EXPECT_EQ(PageDecoderOf(other), std::nullopt);
    EXPECT_THROW(DecodeOwnFormats(other, "x"), UserError);
  }
}

}  // namespace
