/*
 * Feeds made-up screen image files to the loader and to the parser, and checks which bytes come
 * out and which failure code results. ScreenImage puts a repeating data pattern behind a
 * seven-byte header, and ExpectMemoryFilledTo works the same pattern out again, so the two
 * formulas must change together. The fixture's tests go through files in a temp folder into the
 * machine's video memory; the last test hands the bytes straight to ScreenImageData.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "dos_faults.h"
#include "failure_code.h"
#include "fake_host.h"
#include "formats/picture_file_bytes.h"
#include "formats/picture_files.h"
#include "platform/error.h"
#include "temp_folder.h"

namespace {

// A screen image file: the header with these segment and length words, then `data_bytes` bytes.
std::vector<uint8_t> ScreenImage(uint16_t segment, uint16_t length, size_t data_bytes,
                                 uint8_t flag = 0xFD) {
  // Both words go low byte first: a length of 64000, 0xFA00, is stored as 0x00, 0xFA.
  std::vector<uint8_t> bytes = {
      flag, static_cast<uint8_t>(segment), static_cast<uint8_t>(segment >> 8), 0x34,
      0x12, static_cast<uint8_t>(length),  static_cast<uint8_t>(length >> 8)};
  // Values run from 1 to 251 and start again: byte 250 is 251, byte 251 is 1. As 251 divides
  // neither 256 nor 320, data shifted by a row or a page does not match.
  for (size_t i = 0; i < data_bytes; ++i) bytes.push_back(static_cast<uint8_t>(i % 251 + 1));
  return bytes;
}

class ScreenImageFileTest : public ::testing::Test {
 protected:
  ScreenImageFileTest() { m.vga.memory.fill(0xEE); }

  int CodeOfLoad(const std::string& path) {
    return FailureCode([&] { LoadScreenImage(m, path); });
  }

  // Video memory holds the data bytes up to `filled`, and 0xEE after them.
  void ExpectMemoryFilledTo(size_t filled) {
    // Goes past the 64000 visible pixels to the end of the memory. The assertion leaves only this
    // helper, so the caller goes on to its next case.
    for (size_t i = 0; i < m.vga.memory.size(); ++i) {
      uint8_t expected = i < filled ? static_cast<uint8_t>(i % 251 + 1) : 0xEE;
      ASSERT_EQ(m.vga.memory[i], expected) << "offset " << i;
    }
  }

  TempFolder folder;
  // Has to stand before `m`, which is built from it: members are initialised in the order they are
  // declared.
  FakeHost host;
  Machine m{host};
};

TEST_F(ScreenImageFileTest, TheLengthWordDecidesHowManyBytesReachVideoMemory) {
  struct Case {
    uint16_t segment;
    uint16_t length;
    size_t data_bytes;
    int code;
    size_t filled;
  } cases[] = {
      {0x0A00, 64000, 64000, 0, 64000},
      {0xA000, 64000, 64761, 0, 64000},  // bytes after the length are never read
      {0xB800, 100, 100, 0, 100},
      {0xA000, 0xFFFF, 65535, 0, 65535},  // the whole segment and nothing past it
      {0xA000, 0xFFFF, 64000, kBadFileMode, 64000},
      {0x0A00, 64000, 1000, kBadFileMode, 1000},  // what arrived stays on screen
      {0x0A00, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Without this, the 100-byte case would find the pixels of the case before it from offset 100
    // on.
    m.vga.memory.fill(0xEE);
    std::string path = folder / "PIC.DAT";
    WriteBytes(path, ScreenImage(c.segment, c.length, c.data_bytes));
    EXPECT_EQ(CodeOfLoad(path), c.code) << c.length << " " << c.data_bytes;
    ExpectMemoryFilledTo(c.filled);
  }
}

TEST_F(ScreenImageFileTest, ABadOrMissingFileLeavesTheScreenUntouched) {
  // With no data only the seven header bytes are left; dropping the last one cuts the length word
  // in half.
  std::vector<uint8_t> six_bytes = ScreenImage(0xA000, 64000, 0);
  six_bytes.pop_back();
  WriteBytes(folder / "SIX.DAT", six_bytes);
  WriteBytes(folder / "FE.DAT", ScreenImage(0xA000, 64000, 64000, 0xFE));
  WriteBytes(folder / "EMPTY.DAT", {});
  struct Case {
    std::string name;
    int code;
  } cases[] = {{"SIX.DAT", kBadFileMode},          {"fe.dat", kBadFileMode},
               {"EMPTY.DAT", kBadFileMode},        {"MISSING.DAT", kFileNotFound},
               {"NOWHERE/PIC.DAT", kPathNotFound}, {"BAD<NAME.DAT", kBadFileName}};
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOfLoad(folder / c.name), c.code) << c.name;
    ExpectMemoryFilledTo(0);
  }
  // The flag of FE.DAT alone gives kBadFileMode, so another code here shows that the injected
  // fault was reported first.
  dos::InjectFault({dos::Fault::kOpen, 1, EMFILE});
  EXPECT_EQ(CodeOfLoad(folder / "FE.DAT"), kTooManyFiles);
  dos::InjectFault({dos::Fault::kRead, 1, EIO});
  EXPECT_EQ(CodeOfLoad(folder / "FE.DAT"), kDeviceIoError);
  dos::ClearFaults();
}

// Unlike the loader, which keeps what arrived, this gives no data at all when the file is one byte
// short, 63999 of 64000.
TEST(ScreenImageData, IsWhatTheLengthWordSaysOrAFailure) {
  struct Case {
    std::vector<uint8_t> file;
    int code;
    size_t length;
  } cases[] = {
      {ScreenImage(0xA000, 64000, 64761), 0, 64000},
      {ScreenImage(0xA000, 0xFFFF, 65535), 0, 65535},
      {ScreenImage(0xA000, 0, 0), 0, 0},
      {ScreenImage(0xA000, 64000, 63999), kBadFileMode, 0},
      {ScreenImage(0xA000, 64000, 64000, 0xFE), kBadFileMode, 0},
      {{0xFD, 0, 0xA0, 0, 0, 0}, kBadFileMode, 0},
  };
  for (const Case& c : cases) {
    // Stays empty when the call fails, hence the length 0 of the failing cases.
    std::span<const uint8_t> data;
    EXPECT_EQ(FailureCode([&] { data = ScreenImageData(c.file); }), c.code) << c.file.size();
    EXPECT_EQ(data.size(), c.length);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), c.file.begin() + 7)) << c.file.size();
  }
}

}  // namespace
