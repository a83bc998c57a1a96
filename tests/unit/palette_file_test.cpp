/*
 * Checks how palette files of the full 768 bytes, shorter or longer, reach the 256 colour
 * registers, through LoadPaletteFile on a machine with a fake host and through PaletteFileColours
 * on bytes alone. The fixture writes patterned files to a temporary folder, loads them on channel
 * 2 and compares each register with the bytes. A load that fails must leave the registers as they
 * were and the channel closed.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "dos_faults.h"
#include "failure_code.h"
#include "fake_host.h"
#include "formats/picture_file_bytes.h"
#include "formats/picture_files.h"
#include "platform/error.h"
#include "temp_folder.h"

namespace {

class PaletteFileTest : public ::testing::Test {
 protected:
  PaletteFileTest() { m.vga.SetGraphicsMode(); }

  int CodeOfLoad(const std::string& path) {
    return FailureCode([&] { LoadPaletteFile(m, channels, 2, path); });
  }

  // Every register as the file of `size` bytes from Bytes() must leave it.
  void ExpectRegistersFrom(size_t size) {
    std::vector<uint8_t> bytes = Bytes(size);
    for (int i = 0; i < 256; ++i) {
      for (int c = 0; c < 3; ++c) {
        size_t at = static_cast<size_t>(3 * i + c);
        // Register i takes bytes 3i to 3i + 2; with 767 bytes only the last colour of register 255
        // lacks its byte and must be 0.
        ASSERT_EQ(m.vga.Register(i)[c], at < size ? bytes[at] : 0) << "register " << i;
      }
    }
  }

  static std::vector<uint8_t> Bytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    // Values stay below 64, so a six-bit register holds each unchanged.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + 1) % 64);
    return bytes;
  }

  TempFolder folder;
  FakeHost host;
  Machine m{host};
  FileChannels channels;
};

TEST_F(PaletteFileTest, FilesOfAnyLengthSetAllRegistersZeroFillingWhatIsMissing) {
  for (size_t size : {0, 1, 767, 768, 1000}) {
    m.vga.SetGraphicsMode();
    std::string path = folder / ("P" + std::to_string(size) + ".PAL");
    WriteBytes(path, Bytes(size));
    ASSERT_EQ(CodeOfLoad(path), 0) << size;
    ExpectRegistersFrom(std::min<size_t>(size, kPaletteBytes));
    EXPECT_FALSE(channels.IsOpen(2));
  }
}

TEST(PaletteFileColours, KeepSixBitsOfEachByteAndZeroWhatAShortFileLacks) {
  std::vector<uint8_t> bytes(800);
  // These bytes go past 63, so the mask shows: byte 2 is 79 and leaves 15. With 4 bytes, colour 1
  // gets 116 & 0x3F = 52 and two zeros.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 5);
  for (size_t size : {0, 4, 767, 768, 800}) {
    const ColourTable colours = PaletteFileColours(std::span(bytes).first(size));
    for (size_t i = 0; i < kPaletteBytes; ++i) {
      ASSERT_EQ(colours[i / 3][i % 3], i < size ? bytes[i] & 0x3F : 0) << size << " " << i;
    }
  }
}

TEST_F(PaletteFileTest, AMissingFileIsCreatedEmptyAndAReadOnlyOneLoads) {
  ASSERT_EQ(CodeOfLoad(folder / "NEW.PAL"), 0);
  ExpectRegistersFrom(0);
  EXPECT_EQ(std::filesystem::file_size(folder / "NEW.PAL"), 0u);

  // The file is asked for in another letter case, and loading it must not need leave to write.
  WriteBytes(folder / "Fixed.Pal", Bytes(768));
  MakeReadOnly(folder / "Fixed.Pal");
  ASSERT_EQ(CodeOfLoad(folder / "FIXED.PAL"), 0);
  ExpectRegistersFrom(768);
  EXPECT_FALSE(channels.IsOpen(2));
}

TEST_F(PaletteFileTest, AFailedLoadKeepsTheRegistersAndLeavesNoFileOpen) {
  auto before = m.vga.Registers();
  WriteBytes(folder / "A.PAL", Bytes(768));
  std::filesystem::create_directory(folder / "DIR.PAL");
  struct Case {
    std::string path;
    int code;
  } cases[] = {{folder / "NOWHERE/A.PAL", kPathNotFound},
               {folder / "A=B.PAL", kBadFileName},
               {folder / "DIR.PAL", kPathFileAccessError}};
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOfLoad(c.path), c.code) << c.path;
  }
  // A.PAL is whole, so only the read error can stop this load, and that comes once the file is
  // open.
  dos::InjectFault({dos::Fault::kRead, 1, EIO});
  EXPECT_EQ(CodeOfLoad(folder / "A.PAL"), kDeviceIoError);
  EXPECT_EQ(m.vga.Registers(), before);
  EXPECT_FALSE(channels.IsOpen(2));
}

}  // namespace
