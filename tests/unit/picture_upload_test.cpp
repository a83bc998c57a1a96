/*
 * Checks how AddPicture stores an upload under its own name and what line of text it answers with.
 * The tests start with an empty PICS folder inside a temporary one, send uploads through Add, then
 * compare both the answer and what is left on disk. A picture is accepted by its extension and
 * size or by its screen image header. A refused one must leave the folder exactly as it was.
 */
#include "frontend/web/picture_upload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/picture_layouts.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The header's length and the number of data bytes are separate, so a test can build a file that
// promises more than it holds. Words go low byte first: 64000 is 0xFA00 and is written as 0x00,
// 0xFA.
std::vector<uint8_t> ScreenImage(uint16_t length, size_t data_bytes) {
  std::vector<uint8_t> bytes(kScreenImageHeaderBytes + data_bytes, 0x2A);
  const uint8_t header[] = {kScreenImageFlag,
                            0x00,
                            0xA0,
                            0,
                            0,
                            static_cast<uint8_t>(length),
                            static_cast<uint8_t>(length >> 8)};
  std::copy(std::begin(header), std::end(header), bytes.begin());
  return bytes;
}

class PictureUploadTest : public ::testing::Test {
 protected:
  PictureUploadTest() { fs::create_directory(folder / "PICS"); }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder / "PICS")) {
      names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    // Capitals sort before small letters, which puts sunset.sci last.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Add(const std::string& name, const std::vector<uint8_t>& bytes) {
    return AddPicture(folder / "PICS/", name, bytes);
  }

  TempFolder folder;
};

TEST_F(PictureUploadTest, TheKindsTheMenuLoadsAreAddedUnderTheirNames) {
  const std::vector<uint8_t> sci(kSciPictureBytes, 7);
  const std::vector<uint8_t> palette(kPaletteBytes, 9);
  EXPECT_EQ(Add("sunset.sci", sci), "sunset.sci: added to the picture folder");
  EXPECT_EQ(Add("SUNSET.Pal", palette), "SUNSET.Pal: added to the picture folder");
  EXPECT_EQ(Add("TITLE.BIN", ScreenImage(64000, 64000)), "TITLE.BIN: added to the picture folder");
  EXPECT_EQ(Add("TEXT.SCR", ScreenImage(4000, 4000)), "TEXT.SCR: added to the picture folder");
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"SUNSET.Pal", "TEXT.SCR", "TITLE.BIN", "sunset.sci"}));
  EXPECT_EQ(ReadBytes(folder / "PICS/sunset.sci"), sci);

  // The same name in another letter case replaces the file, as DOS does.
  const std::vector<uint8_t> other_sci(kSciPictureBytes + 5, 3);
  EXPECT_EQ(Add("SUNSET.SCI", other_sci), "SUNSET.SCI: added to the picture folder");
  EXPECT_EQ(Files(),
            (std::vector<std::string>{"SUNSET.Pal", "TEXT.SCR", "TITLE.BIN", "sunset.sci"}));
  // The new bytes sit under the old spelling. Their five extra bytes are accepted because the size
  // is a minimum for this kind, while a palette must match its size exactly.
  EXPECT_EQ(ReadBytes(folder / "PICS/sunset.sci"), other_sci);
}

TEST_F(PictureUploadTest, WhatTheMenuCannotLoadOrNameIsRefusedAndChangesNothing) {
  // Three marker bytes show whether the refused upload of the same name touched the file.
  WriteBytes(folder / "PICS/KEEP.SCI", {1, 2, 3});
  // Sizes near a limit miss it by one byte. HUGE.SCI is long enough for its kind, so the upper
  // limit has to refuse it. The bad names come with contents of an acceptable size, so the answer
  // must blame the name.
  const struct {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string reason;
  } cases[] = {
      {"SHORT.SCI", std::vector<uint8_t>(kSciPictureBytes - 1), "at least 64778 bytes"},
      {"KEEP.SCI", std::vector<uint8_t>(kSciPictureBytes - 1), "at least 64778 bytes"},
      {"SHORT.PAL", std::vector<uint8_t>(kPaletteBytes - 1), "holds 768 bytes"},
      {"LONG.PAL", std::vector<uint8_t>(kPaletteBytes + 1), "holds 768 bytes"},
      {"CUT.DAT", ScreenImage(64000, 63999), "neither"},
      {"FLAG.DAT", {0xFE, 0, 0xA0, 0, 0, 0, 0}, "neither"},
      {"HEADER.DAT", {kScreenImageFlag, 0, 0xA0}, "neither"},
      {"photo.png", {0x89, 'P', 'N', 'G'}, "neither"},
      {"HUGE.SCI", std::vector<uint8_t>(kLargestUpload + 1), "larger than 1 MB"},
      {"A+B.SCI", std::vector<uint8_t>(kSciPictureBytes), "file name"},
      {"A\"B.SCI", std::vector<uint8_t>(kSciPictureBytes), "file name"},
      {"MY PIC.SCI", std::vector<uint8_t>(kSciPictureBytes), "file name"},
      {"..", ScreenImage(0, 0), "file name"},
      {"../ruta.inf", ScreenImage(0, 0), "file name"},
      {"SUB\\X.DAT", ScreenImage(0, 0), "file name"},
      {"", ScreenImage(0, 0), "file name"},
      {"caf\xC3\xA9.SCI", std::vector<uint8_t>(kSciPictureBytes), "file name"},
      {"<img src=x onerror=alert(1)>.DAT", ScreenImage(0, 0), "file name"},
  };
  for (const auto& c : cases) {
    const std::string message = Add(c.name, c.bytes);
    EXPECT_TRUE(message.starts_with(c.name + ": not added")) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"KEEP.SCI"});
  EXPECT_EQ(ReadBytes(folder / "PICS/KEEP.SCI"), (std::vector<uint8_t>{1, 2, 3}));
  // Seen from PICS, ../ruta.inf would land in the test's own folder.
  EXPECT_FALSE(fs::exists(folder / "ruta.inf"));
}

TEST_F(PictureUploadTest, AFolderThatRefusesTheFileIsReported) {
  // The folder is still empty, so a plain remove succeeds. The upload itself is valid, which
  // leaves storing it as the step that fails.
  fs::remove(folder / "PICS");
  const std::string message = Add("NAVE.SCI", std::vector<uint8_t>(kSciPictureBytes));
  EXPECT_TRUE(message.starts_with("NAVE.SCI: not added: the picture folder refused it")) << message;
  EXPECT_FALSE(fs::exists(folder / "PICS"));
}

}  // namespace
