#include <gtest/gtest.h>

#include <filesystem>

#include "fake_host.h"
#include "formats/picture_files.h"
#include "temp_folder.h"

namespace {

const std::filesystem::path kRealData = SPRCUT_REALDATA_DIR;

class RealDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::is_directory(kRealData)) {
      GTEST_SKIP() << "no folder of real picture files at " << kRealData;
    }
    m.vga.SetGraphicsMode();
    m.vga.memory.fill(0x5A);
  }

  FakeHost host;
  Machine m{host};
};

// Each real screen image puts the bytes after its header into video memory, as many as its
// length word gives, whatever its segment word; the rest of the segment keeps its bytes.
TEST_F(RealDataTest, ScreenImagesLoadPixelForPixel) {
  struct Case {
    const char* name;
    size_t length;
  } cases[] = {{"swarm_swrmtitl.bin", 64000},
               {"swarm_setup1.bin", 64000},
               {"swarm_swarm1.bin", 64000},  // 761 bytes after the data
               {"swarm_test.scr", 4000},     // a text-mode dump, segment 0xB800
               {"vbob1.spr", 0x820}};        // image blocks saved as one memory dump
  for (const Case& c : cases) {
    m.vga.memory.fill(0x5A);
    std::vector<uint8_t> file = ReadBytes(kRealData / c.name);
    ASSERT_GE(file.size(), kScreenImageHeaderBytes + c.length) << c.name;
    LoadScreenImage(m, (kRealData / c.name).string());
    for (size_t i = 0; i < m.vga.memory.size(); ++i) {
      uint8_t expected = i < c.length ? file[kScreenImageHeaderBytes + i] : 0x5A;
      ASSERT_EQ(m.vga.memory[i], expected) << c.name << " offset " << i;
    }
  }
}

// This palette stores every value plus 32; the registers keep the low 6 bits, as the adapter
// does, and the read-only file loads without being changed.
TEST_F(RealDataTest, PaletteLoadsIntoTheLowSixBitsOfEachRegister) {
  std::string path = (kRealData / "swarm1.pal").string();
  std::vector<uint8_t> file = ReadBytes(path);
  ASSERT_EQ(file.size(), kPaletteBytes);
  FileChannels channels;
  LoadPaletteFile(m, channels, 1, path);
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) {
      ASSERT_EQ(m.vga.Register(i)[c], file[3 * i + c] & 0x3F) << "register " << i;
    }
  }
  EXPECT_EQ(ReadBytes(path), file);
}

}  // namespace
