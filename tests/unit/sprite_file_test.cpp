/*
 * Writes rectangles of the fake machine's screen as sprite text files and reads such files back.
 * WriteSpriteFile cuts the preview by four edge values and saves through channel 1; the tests
 * compare the text with elements they pack themselves from the same pixels. A file holds its last
 * index, then the width in bits, the height and the pixels, two to an element, with zeros up to
 * the last index. On reading, channel 5 serves for the last index alone and channel 6 for the
 * elements, and the state of the channels after a failure is checked too.
 */
#include "formats/sprite_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dos_faults.h"
#include "failure_code.h"
#include "fake_host.h"
#include "platform/dos_files.h"
#include "platform/error.h"
#include "temp_folder.h"

namespace {

// The control panel's preview, where a saved sprite is cut from.
constexpr PixelRect kPreview{5, 150, 54, 189};

std::string Repeat(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// The last index does not simply grow with the number of pixels: 3 x 1 and 3 x 40 both give 124,
// and 46 x 40 gives more than 50 x 40. A 2 x 1 sprite gets 126, so 127 elements, although three
// would hold it.
TEST(SpriteLastIndexTest, FollowsTheRuleForEveryKindOfRectangle) {
  struct Row {
    int width, height, last_index;
  };
  const Row rows[] = {{50, 40, 1043}, {46, 40, 1595}, {50, 39, 996}, {50, 38, 951},
                      {40, 30, 1003}, {32, 32, 845},  {16, 16, 293}, {3, 1, 124},
                      {3, 40, 124},   {2, 1, 126},    {1, 1, 128},   {1, 40, 50}};
  for (const Row& row : rows) {
    EXPECT_EQ(SpriteLastIndex(row.width, row.height), row.last_index)
        << row.width << " x " << row.height;
  }
}

// The host and the machine refer to each other: machine_ is built from host_, so host_ must be
// declared first, and the constructor's body then gives the host its pointer back.
class SpriteFileTest : public testing::Test {
 protected:
  SpriteFileTest() : machine_(host_) { host_.machine = &machine_; }

  // Injected faults are not part of the fixture, so one that a test leaves behind would otherwise
  // reach the next test.
  void TearDown() override { dos::ClearFaults(); }

  std::string PathOf(std::string_view name) const { return (folder_.path() / name).string(); }
  std::string Contents(std::string_view name) const {
    std::ifstream file(folder_.path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
  }
  void Store(std::string_view name, std::string_view text) const {
    std::ofstream(folder_.path() / name, std::ios::binary) << text;
  }
  // The screen is 320 bytes to a row, one byte to a pixel.
  void SetPixel(int x, int y, uint8_t colour) { machine_.vga.memory[y * 320 + x] = colour; }
  // A pattern with colours of 128 and more, which make negative elements.
  static uint8_t PatternAt(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13); }

  FakeHost host_;
  Machine machine_;
  FileChannels channels_;
  TempFolder folder_;
};

TEST_F(SpriteFileTest, WritesTheTwoPixelExampleByteForByte) {
  struct Case {
    uint8_t left, right;
    std::string element;
  };
  // The left pixel is the low byte: 200 + 17 * 256 = 4552. The other way, 1 + 200 * 256 = 51201
  // does not fit a signed element and is written as 51201 - 65536 = -14335, its sign taking the
  // place of the leading space.
  const Case cases[] = {{200, 17, " 4552 "}, {1, 200, "-14335 "}};
  for (const Case& c : cases) {
    // A longer file of that name must not leave a tail behind.
    Store("TWO.SPR", std::string(5000, 'x'));
    SetPixel(53, 189, c.left);
    SetPixel(54, 189, c.right);
    // A left trim of 48 and a top trim of 39 move the corner (5,150) to (53,189), which leaves
    // just the two pixels set above.
    WriteSpriteFile(machine_, channels_, PathOf("TWO.SPR"), kPreview, 0, 0, 48, 39, 1595);
    std::string expected = " 126 \r\n 16  1 " + c.element + Repeat(" 0 ", 124);
    EXPECT_EQ(Contents("TWO.SPR"), expected);
    EXPECT_FALSE(channels_.IsOpen(1));
  }
  // The bytes are 7 for the first line, 4 for the width, 3 for the height, 7 for the element and
  // 124 * 3 = 372 for the zeros.
  EXPECT_EQ(Contents("TWO.SPR").size(), 393u);  // the negative element's sign takes a byte
  // A single entry in the folder means that the save left no second file beside its result.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

TEST_F(SpriteFileTest, WritesTheRectangleTheEdgeValuesLeave) {
  for (int y = 150; y <= 189; ++y) {
    for (int x = 5; x <= 54; ++x) SetPixel(x, y, PatternAt(x, y));
  }
  // The first four values go to the call and the others are what it must cut. The right adjustment
  // is added to the right edge, so -4 gives columns 5 to 50 and a width of 46; the trims move
  // their edges inwards.
  struct Case {
    int right_adjustment, bottom_trim, left_trim, top_trim;
    int left, top, width, height, last_index;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 5, 150, 50, 40, 1043},    // the whole preview: 1044 elements, 42 zeros
      {0, 2, 0, 0, 5, 150, 50, 38, 951},     // the block's own last index, no zero after it
      {0, 0, 34, 24, 39, 174, 16, 16, 293},  // 16 x 16 in the bottom right corner
      {-4, 0, 0, 0, 5, 150, 46, 40, 1595},   // the largest last index
      {0, 0, 49, 39, 54, 189, 1, 1, 128},    // one pixel: the high byte stays 0
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> pixels;
    for (int y = c.top; y < c.top + c.height; ++y) {
      for (int x = c.left; x < c.left + c.width; ++x) pixels.push_back(PatternAt(x, y));
    }
    // An odd number of pixels needs a high byte for its last element. With an even number the loop
    // below stops before this extra 0.
    pixels.push_back(0);
    std::vector<int16_t> expected(c.last_index + 1, 0);
    expected[0] = static_cast<int16_t>(8 * c.width);
    expected[1] = static_cast<int16_t>(c.height);
    for (size_t i = 0; i + 1 < pixels.size(); i += 2) {
      expected[2 + i / 2] = static_cast<int16_t>(pixels[i] | pixels[i + 1] << 8);
    }

    WriteSpriteFile(machine_, channels_, PathOf("CUT.SPR"), kPreview, c.right_adjustment,
                    c.bottom_trim, c.left_trim, c.top_trim, 1595);
    std::string text = Contents("CUT.SPR");
    EXPECT_EQ(text, SpriteFileText(static_cast<int16_t>(c.last_index), expected)) << c.width;

    // What the L key does with it: the last index on channel 5, then the elements.
    channels_.OpenForInput(5, PathOf("CUT.SPR"));
    EXPECT_EQ(InputNumber(channels_, 5), c.last_index);
    channels_.Close(5);
    // The -1 in each element shows that the zeros at the end are really read from the file and not
    // left over from the vector.
    std::vector<int16_t> loaded(c.last_index + 1, -1);
    ReadSpriteFile(channels_, PathOf("CUT.SPR"), loaded);
    EXPECT_EQ(loaded, expected) << c.width;

    // Asking for one element more must run past the end, which proves that the file holds
    // last_index + 1 elements and no more.
    std::vector<int16_t> one_too_many(c.last_index + 2);
    EXPECT_EQ(FailureCode([&] {
                ParseSpriteText(
                    std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                    one_too_many);
              }),
              kInputPastEndOfFile)
        << c.width;
  }
}

TEST_F(SpriteFileTest, RefusesEdgeValuesAndBoundsBeforeOpeningAnything) {
  struct Case {
    int right_adjustment, bottom_trim, left_trim, top_trim, work_bound, failure;
  };
  // The preview is 50 x 40, so a left trim of 50 puts the left edge at 55, past the right edge 54,
  // and 20 rows off both top and bottom leave none. In the last two rows the rectangle is good but
  // its last index, 1595 or 1043, is above the bound.
  const Case cases[] = {
      {1, 0, 0, 0, 1595, kIllegalFunctionCall},    // right of the preview
      {0, -1, 0, 0, 1595, kIllegalFunctionCall},   // below it
      {0, 0, -1, 0, 1595, kIllegalFunctionCall},   // left of it
      {0, 0, 0, -1, 1595, kIllegalFunctionCall},   // above it
      {0, 0, 50, 0, 1595, kIllegalFunctionCall},   // no column left
      {0, 20, 0, 20, 1595, kIllegalFunctionCall},  // no row left
      {-4, 0, 0, 0, 1594, kSubscriptOutOfRange},   // 1595 does not fit
      {0, 0, 0, 0, -1, kSubscriptOutOfRange},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FailureCode([&] {
                WriteSpriteFile(machine_, channels_, PathOf("BAD.SPR"), kPreview,
                                c.right_adjustment, c.bottom_trim, c.left_trim, c.top_trim,
                                c.work_bound);
              }),
              c.failure);
    EXPECT_FALSE(std::filesystem::exists(folder_.path() / "BAD.SPR"));
    EXPECT_FALSE(channels_.IsOpen(1));
  }
}

TEST_F(SpriteFileTest, FailedSaveLeavesTheFileThatWasThere) {
  Store("KEEP.SPR", " 2 \r\n 16  1  4552 ");
  // The save's first write fails with ENOSPC, which must come out as the disk-full code.
  dos::InjectFault({dos::Fault::kWrite, 1, ENOSPC});
  EXPECT_EQ(FailureCode([&] {
              WriteSpriteFile(machine_, channels_, PathOf("KEEP.SPR"), kPreview, 0, 0, 0, 0, 1595);
            }),
            kDiskFull);
  channels_.Close(1);  // as the error recovery does
  EXPECT_EQ(Contents("KEEP.SPR"), " 2 \r\n 16  1  4552 ");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);

  EXPECT_EQ(FailureCode([&] {
              WriteSpriteFile(machine_, channels_, PathOf("NODIR/NEW.SPR"), kPreview, 0, 0, 0, 0,
                              1595);
            }),
            kPathNotFound);
}

TEST_F(SpriteFileTest, ReadsAsManyElementsAsTheBlockHolds) {
  struct Case {
    const char* what;
    std::string name, text;
    std::vector<int16_t> block;
    // A failure of 0 stands for a read that ends normally.
    int failure;
    bool left_open;
  };
  // The size of the block decides how much is read, not the last index in the file: B.SPR
  // announces 5, yet three elements are taken and the 99999 behind them is never converted.
  const Case cases[] = {
      {"as written", "A.SPR", " 2 \r\n 16  1  4552 ", {16, 1, 4552}, 0, false},
      {"the rest unread", "B.SPR", " 5 \r\n 16  1  4552  99999 x", {16, 1, 4552}, 0, false},
      {"too short", "C.SPR", " 2 \r\n 16  1 ", {16, 1, -1}, kInputPastEndOfFile, true},
      {"out of range", "D.SPR", " 2 \r\n 16  40000  3 ", {16, -1, -1}, kOverflow, true},
      {"first value out of range", "E.SPR", " 99999 \r\n 1 2 3", {-1, -1, -1}, kOverflow, true},
      {"missing file", "", "", {-1, -1, -1}, kFileNotFound, false},
      {"missing folder", "", "", {-1, -1, -1}, kPathNotFound, false},
  };
  for (const Case& c : cases) {
    std::string path =
        c.name.empty() ? PathOf(c.failure == kPathNotFound ? "NO/X.SPR" : "X.SPR") : PathOf(c.name);
    if (!c.name.empty()) Store(c.name, c.text);
    // Elements that stay -1 show where the read stopped: in " 16  40000  3 " the 16 is stored, and
    // 40000 is above 32767, so nothing after it arrives.
    std::vector<int16_t> block(3, -1);
    int failure = 0;
    try {
      ReadSpriteFile(channels_, path, block);
    } catch (const Failure& f) {
      failure = f.code();
    }
    EXPECT_EQ(block, c.block) << c.what;
    EXPECT_EQ(failure, c.failure) << c.what;
    // Channel 6 stays open when a value cannot be read; after a complete read or a failed open it
    // is closed.
    EXPECT_EQ(channels_.IsOpen(6), c.left_open) << c.what;
  }
}

}  // namespace
