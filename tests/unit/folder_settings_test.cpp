/*
 * Checks how folder names are read from the settings file, first as bytes in memory and then
 * through a file in the current folder. The table of texts goes through ReadValues, which asks for
 * one value, then two, then three, so that a case can state both the values that were readable and
 * the code that stopped the reading. The file tests cover what ReadFolderSettings adds: finding
 * the file, assigning the three values and closing the channel.
 */
#include "cutter/folder_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "failure_code.h"
#include "platform/error.h"
#include "temp_folder.h"

namespace {

struct TextsRead {
  std::vector<std::string> values;
  int failure = 0;
};

// The values of `text` read one at a time, up to three, and the code of a failure.
TextsRead ReadValues(std::string_view text) {
  // The span refers to the caller's text without copying it, so zero bytes inside the text are
  // passed on as well.
  std::span bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  TextsRead read;
  for (int count = 1; count <= 3; ++count) {
    try {
      read.values = ReadInfValues(bytes, count);
    } catch (const Failure& failure) {
      // A throw leaves read.values as the previous round set it. For "abc" after an unclosed
      // quote, count 1 gives {"abc"} and count 2 fails with 62, so both are reported.
      read.failure = failure.code();
      break;
    }
  }
  return read;
}

struct InfCase {
  const char* what;
  std::string text;
  std::vector<std::string> values;
  int failure;
};

TEST(FolderSettingsTest, ReadsValuesByTheSettingsFileRules) {
  using namespace std::string_literals;
  // Code 62 stands for text that runs out before a value is found, 64 for a value that is too
  // long. Texts with zero bytes need the s suffix, as a plain literal would be cut at the first
  // zero. A line feed alone does not end a value: "a\n\r\nb\r\n" gives "ab".
  const InfCase cases[] = {
      {"three lines",
       "  C:\\DATA\\  \r\nSPR\\\r\n PIC\\ \r\n",
       {"C:\\DATA\\", "SPR\\", "PIC\\"},
       0},
      {"quoted value", "\"C:\\A, B  \"  \r\nx\r\ny\r\n", {"C:\\A, B  ", "x", "y"}, 0},
      {"quoted line ends", "\"a\r\nb\"\r\nc\r\nd", {"a\r\nb", "c", "d"}, 0},
      {"text after a closing quote", "\"a\"b\r\nc", {"a", "b", "c"}, 0},
      {"unclosed quote", "\"abc", {"abc"}, 62},
      {"lines ended by line feeds", "a\\\nb\\\nc\\\n", {"a\\b\\c\\"}, 62},
      {"carriage return after a line feed", "a\n\r\nb\r\nc\r\n", {"ab", "c"}, 62},
      {"empty line", "a\r\n\r\nc\r\n", {"a", "", "c"}, 0},
      {"comma inside a line", "a,b\r\nc", {"a", "b", "c"}, 0},
      {"comma at a line end", "a,\r\nb\r\n", {"a", "", "b"}, 0},
      {"zero bytes dropped", "a\0b\r\n\"c\0d\"\r\ne"s, {"ab", "cd", "e"}, 0},
      {"end-of-file byte", "a\r\nb\x1A\r\nc\r\n", {"a", "b"}, 62},
      {"tabs and line feeds at the start", "\t \n\tx\t \r\n\ty\r\nz", {"x\t", "y", "z"}, 0},
      {"only spaces left", "a\r\n   ", {"a"}, 62},
      {"empty file", "", {}, 62},
      // A value may take 4096 bytes of the file, what it drops counted; one that never ends
      // is given up as no folder name.
      {"longest value",
       std::string(4095, 'a') + "\0\r\nb\r\nc"s,
       {std::string(4095, 'a'), "b", "c"},
       0},
      {"value too long", "a\r\n" + std::string(4097, 'b'), {"a"}, 64},
      {"quoted value too long", "\"" + std::string(4097, 'b') + "\"", {}, 64},
      {"zero bytes without end", std::string(1 << 20, '\0'), {}, 64},
  };
  for (const InfCase& c : cases) {
    TextsRead read = ReadValues(c.text);
    EXPECT_EQ(read.values, c.values) << c.what;
    EXPECT_EQ(read.failure, c.failure) << c.what;
  }
}

// Runs in a fresh folder that becomes the current one, since "ruta.inf" has no folder prefix.
class FolderSettingsFileTest : public testing::Test {
 protected:
  // Must be declared before current_, which is built from its path.
  TempFolder folder_;
  CurrentFolder current_{folder_.path()};
};

TEST_F(FolderSettingsFileTest, ReadsThreeFoldersAndClosesTheChannel) {
  // The temporary stream is destroyed at the end of this statement, so the file is written and
  // closed before it is read. Its fourth line must be ignored.
  std::ofstream("RUTA.INF", std::ios::binary) << "DATOS\\\r\n\r\nC:\\FOTOS\\\r\nextra\r\n";
  FileChannels channels;
  FolderSettings folders = ReadFolderSettings(channels);
  EXPECT_EQ(folders.data, "DATOS\\");
  EXPECT_EQ(folders.sprites, "");
  EXPECT_EQ(folders.pictures, "C:\\FOTOS\\");
  EXPECT_FALSE(channels.IsOpen(2));
}

TEST_F(FolderSettingsFileTest, FailsWhenTheFileIsMissingOrShort) {
  FileChannels channels;
  // This has to run before the file is written below, while the folder is still empty.
  EXPECT_EQ(FailureCode([&] { ReadFolderSettings(channels); }), kFileNotFound);
  std::ofstream("ruta.inf", std::ios::binary) << "a\r\nb\r\n";
  EXPECT_EQ(FailureCode([&] { ReadFolderSettings(channels); }), kInputPastEndOfFile);
}

}  // namespace
