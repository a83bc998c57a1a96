/*
 * Runs the sprconv program on files that are broken, oversized or already in the way, and checks
 * the exit status, the error text and what is left on disk. Byte builders make PNGs by hand, chunk
 * by chunk, so that a header can claim what the data does not hold. Each test works in its own
 * temporary folder: it writes the inputs, runs the program there, then compares folder listings or
 * file contents with what was there before. Inputs have to be in place before a listing is taken,
 * since the comparison is with that moment.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "fixtures.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// PNG stores its numbers with the highest byte first, so the shifts go 24, 16, 8, 0: 0x7FFFFFF0 is
// appended as 7F FF FF F0 on any host.
void Append32(Bytes& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<uint8_t>(value >> shift));
}

// A chunk is length, type, data and CRC. The type must be four characters, as the 12 bytes
// reserved and the offset of the CRC count on it.
Bytes PngChunk(const std::string& type, const Bytes& data) {
  Bytes chunk;
  chunk.reserve(12 + data.size());
  // The length counts the data alone, not the type or the CRC: the 13-byte header gives 13 here
  // and a chunk of 25 bytes.
  Append32(chunk, static_cast<uint32_t>(data.size()));
  chunk.insert(chunk.end(), type.begin(), type.end());
  chunk.insert(chunk.end(), data.begin(), data.end());
  // The CRC covers type and data but not the length, hence the skip of 4 bytes. It has to be taken
  // before it is appended itself.
  uLong crc = crc32(0, chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
  Append32(chunk, static_cast<uint32_t>(crc));
  return chunk;
}

// An 8-bit PNG of `colour_type` (0 grey, 2 true colour) with this compressed image data.
Bytes PngOf(uint32_t width, uint32_t height, uint8_t colour_type, const Bytes& image_data) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Append32(header, width);
  Append32(header, height);
  // Bit depth 8, the colour type, then compression, filter and interlace methods, all 0. With
  // width and height this makes the 13 bytes the format demands.
  header.insert(header.end(), {8, colour_type, 0, 0, 0});
  for (const Bytes& chunk :
       {PngChunk("IHDR", header), PngChunk("IDAT", image_data), PngChunk("IEND", {})}) {
    png.insert(png.end(), chunk.begin(), chunk.end());
  }
  return png;
}

// A grey PNG that claims `width` x `height` pixels but holds a few bytes of data.
Bytes ClaimingPng(uint32_t width, uint32_t height) {
  return PngOf(width, height, 0, {0x78, 0x9C, 0x63, 0, 0, 0, 1, 0, 1});
}

// A true-colour PNG of one colour, compressed a row at a time so that a huge one costs no memory.
Bytes SolidRgbPng(uint32_t width, uint32_t height, const Rgb& colour) {
  // Each PNG row starts with a filter byte, so a row is 1 + 3 * width bytes, 24577 for a width of
  // 8192. The same buffer is fed again for each row, which is why only one is ever held.
  Bytes row = {0};  // no filter
  for (uint32_t x = 0; x < width; ++x) row.insert(row.end(), colour.begin(), colour.end());
  z_stream stream{};
  // The zeroed stream makes zlib use its own allocator; deflateEnd below frees what this call
  // takes.
  deflateInit(&stream, Z_BEST_SPEED);
  Bytes data;
  Bytes out(1 << 16);
  for (uint32_t y = 0; y < height; ++y) {
    stream.next_in = row.data();
    stream.avail_in = static_cast<uInt>(row.size());
    // Only the last row ends the stream. Finishing earlier would close it before the rows the
    // header promises; never finishing would leave out the pending data and the checksum.
    const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
    // A full output buffer means deflate may have more to give, so it is called again with an
    // emptied one. Space left over means this row is consumed and, on the last row, that the
    // stream is complete.
    do {
      stream.next_out = out.data();
      stream.avail_out = static_cast<uInt>(out.size());
      deflate(&stream, flush);
      // avail_out is what deflate left unused: with 65000 of the 65536 bytes unused, the first 536
      // are kept.
      data.insert(data.end(), out.begin(), out.end() - stream.avail_out);
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  return PngOf(width, height, 2, data);
}

// A PNG whose second chunk, of type `type`, claims far more bytes than the file holds.
Bytes OverlongChunkPng(const std::string& type, const Bytes& data) {
  Bytes png = ClaimingPng(16, 16);
  // Drops the image and end chunks, leaving 33 bytes for the overlong chunk to follow.
  png.resize(8 + 25);  // the signature and the header chunk
  // Still below the largest length PNG allows, 2^31 - 1, so the number is legal in itself and only
  // the size of the file shows that it cannot be true.
  Append32(png, 0x7FFFFFF0);
  png.insert(png.end(), type.begin(), type.end());
  png.insert(png.end(), data.begin(), data.end());
  return png;
}

// Keeps the leading part of the file, rounded down: a share of 0.1 leaves 123 of 1234 bytes. The
// bytes are taken by value, so the caller's stay whole.
Bytes CutTo(Bytes bytes, double share) {
  bytes.resize(static_cast<size_t>(static_cast<double>(bytes.size()) * share));
  return bytes;
}

TEST(BadInput, EveryBrokenPictureIsNamedWithItsProblemAndLeavesNoFile) {
  TempFolder folder;
  Bytes bad_crc = IndexedPngBytes(PatternPicture(8, 8));
  // Counted from the end, the closing chunk takes 12 bytes and the CRC of the image chunk 4, so 20
  // back is in the zlib checksum that ends the image data. The pixels still unpack, and the error
  // is the "incorrect data check" expected below.
  bad_crc[bad_crc.size() - 20] ^= 0xFF;  // inside the image data
  Bytes truncated_pcx = PcxBytes(PatternPicture(320, 200));
  truncated_pcx.resize(2000);
  Bytes palette_cut = PcxBytes(PatternPicture(320, 200));
  palette_cut.resize(palette_cut.size() - 100);
  const Bytes no_frames = {'G',  'I', 'F', '8', '9', 'a', 4, 0, 2, 0,
                           0x80, 0,   0,   0,   0,   0,   0, 0, 0, ';'};
  struct Case {
    const char* name;
    Bytes bytes;
    const char* problem;
  };
  const std::vector<Case> cases = {
      {"crc.png", bad_crc, "not a picture sprconv can read (IDAT: incorrect data check)"},
      {"huge.png", ClaimingPng(100000, 100000), "larger than"},
      {"big.png", ClaimingPng(20000, 20000), "larger than"},
      {"overlong.png", OverlongChunkPng("sRGB", {0, 0, 0, 0}), "the file ends early"},
      // 44 bytes, whose text chunk the PNG library would take into memory at its claimed length.
      {"text.png", OverlongChunkPng("tEXt", {'a', 'b', 'c'}), "the file ends early"},
      {"short.pcx", truncated_pcx, "the file ends early"},
      // The pixels are all there, the palette after them is not.
      {"cut.pcx", palette_cut, "ends before its palette"},
      {"cut.gif", CutTo(GifBytes(PatternPicture(320, 200)), 0.1), "the file ends early"},
      {"none.gif", no_frames, "holds no picture"},
      {"empty.png", {}, "empty"},
      {"text.bmp", Bytes(300, 'x'), "not a picture"},
  };
  for (const Case& c : cases) Write(folder.path() / c.name, c.bytes);
  fs::create_directory(folder.path() / "folder.png");
  // Taken after the inputs and the folder are made, so that anything extra at the end comes from a
  // refused run.
  const std::vector<std::string> before = Names(folder.path());
  // Puts one input through three commands, as a refusal in one says nothing of the others. cut
  // needs a grid and an output name, or it would have a reason of its own to fail.
  auto refused = [&](const std::string& name, const std::string& problem) {
    for (const char* command : {"import", "sprite", "cut"}) {
      std::vector<std::string> arguments = {command, name, "OUT"};
      if (std::string(command) == "cut") arguments = {"cut", name, "--grid", "8x8", "--out", "OUT"};
      const Outcome run = Sprconv(arguments, folder.path());
      EXPECT_EQ(run.status, 1) << command << " " << name;
      // One line, sprconv's own: no library prints its own beside it.
      EXPECT_EQ(run.err.rfind("sprconv: " + name + ": ", 0), 0u) << run.err;
      EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
      EXPECT_NE(run.err.find(problem), std::string::npos) << run.err;
    }
  };
  for (const Case& c : cases) refused(c.name, c.problem);
  refused("folder.png", "a folder");
  refused("missing.png", "no such file");
  EXPECT_EQ(Names(folder.path()), before);
  // No refusal may cost memory for what a file claims rather than for what it holds: the
  // largest of all the runs above stays far below a picture of the largest size.
  rusage children{};
  // For children this is the largest single process waited for so far, not a sum. It counts those
  // of tests run earlier in the same process too, so a heavy run placed before this one would
  // raise it.
  getrusage(RUSAGE_CHILDREN, &children);
  // Linux gives the figure in KiB, so the limit is 64 MiB. The largest picture has 8192 * 8192
  // pixels, which at one byte each would fill that alone.
  EXPECT_LT(children.ru_maxrss, 64 * 1024) << "KiB";
}

// The formats the program does not decode itself come from a module in lib/sprcut beside its
// folder, which only they need.
TEST(BadInput, APictureForTheMissingPictureModuleNamesItsPackage) {
  TempFolder folder;
  // The program is copied alone, so no module folder comes with it. The copy keeps its permission
  // bits and can be run.
  fs::copy_file(fs::path(SPRCUT_BIN_DIR) / "sprconv", folder.path() / "sprconv");
  // Only the two signature letters are set: enough to be known as a BMP, while the rest is never a
  // valid picture.
  Bytes bmp(300, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  Write(folder.path() / "in.bmp", bmp);
  Write(folder.path() / "in.png", IndexedPngBytes(PatternPicture(320, 200)));
  const std::string run = "cd '" + folder.path().string() + "' && ./sprconv import ";
  // The control: a PNG is read by the same copy, so the failure of the BMP is due to its format
  // and not to a copy that cannot start.
  EXPECT_EQ(std::system((run + "in.png PNG 2>png.err").c_str()), 0);
  EXPECT_NE(std::system((run + "in.bmp BMP 2>bmp.err").c_str()), 0);
  const Bytes message = Read(folder.path() / "bmp.err");
  EXPECT_NE(std::string(message.begin(), message.end())
                .find("in.bmp: this format needs the picture "
                      "library (SDL2_image, Debian package "
                      "libsdl2-image-2.0-0)"),
            std::string::npos)
      << std::string(message.begin(), message.end());
}

// 8192 * 8192 is 67108864 pixels, exactly the limit; one more row makes 67117056.
TEST(BadInput, ATrueColourPictureOfTheLargestSizeIsTakenAndOneRowMoreIsNot) {
  TempFolder folder;
  Write(folder.path() / "largest.png", SolidRgbPng(8192, 8192, {0, 0, 255}));
  Write(folder.path() / "taller.png", SolidRgbPng(8192, 8193, {0, 0, 255}));
  const Outcome taken = Sprconv({"import", "largest.png", "OUT"}, folder.path());
  ASSERT_EQ(taken.status, 0) << taken.err;
  const Pair pair = ReadPair(folder.path() / "OUT");
  // The colour is looked up through the first pixel, as its place in the palette is the program's
  // choice: index 5 would mean bytes 15 to 17. Blue 255 becomes 63, the top of the VGA's 6-bit
  // range.
  EXPECT_EQ(Bytes(pair.palette.begin() + 3 * pair.pixels[0],
                  pair.palette.begin() + 3 * pair.pixels[0] + 3),
            (Bytes{0, 0, 63}));
  const Outcome refused = Sprconv({"import", "taller.png", "TALL"}, folder.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("larger than the 67108864 pixels"), std::string::npos) << refused.err;
}

// On Linux /dev/full takes no data: a write to it fails as on a full disk.
TEST(BadInput, AStandardOutputThatCannotBeWrittenFailsTheRunAndKeepsItsFiles) {
  TempFolder folder;
  Write(folder.path() / "in.pcx", PcxBytes(PatternPicture(320, 200)));
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"},
        {"cut", "--help"},
        {"--version"},
        {"cut", "in.pcx", "--grid", "160x200", "--out", "HALF"}}) {
    const Outcome run = Sprconv(arguments, folder.path(), "/dev/full");
    EXPECT_EQ(run.status, 1) << arguments[0];
    EXPECT_NE(run.err.find("cannot write to standard output"), std::string::npos) << run.err;
  }
  // Only the cut writes files, two because 320 / 160 is 2, and they stay although the run reports
  // failure.
  EXPECT_EQ(Names(folder.path()),
            (std::vector<std::string>{"HALF001.SPR", "HALF002.SPR", "in.pcx"}));
}

// Each command runs in two folders with the same inputs. The fresh one shows what the output
// should be; the used one already holds a file of that name, which must survive the plain run and
// match the fresh output after the forced one.
TEST(BadInput, EveryCommandReplacesAFileOnlyWithForce) {
  struct Case {
    std::vector<std::string> arguments;
    const char* output;
  };
  const std::vector<Case> cases = {
      {{"import", "in.png", "PIC"}, "PIC.DAT"},
      {{"picture", "IN.SCI", "out.png"}, "out.png"},
      {{"export", "SHIP.SPR", "--c", "ship.h"}, "ship.h"},
      {{"export", "SHIP.SPR", "--png", "ship.png"}, "ship.png"},
      {{"sprite", "small.png", "SMALL.SPR"}, "SMALL.SPR"},
      {{"cut", "in.png", "--grid", "160x200", "--out", "C"}, "C002.SPR"},
      {{"cut", "in.png", "--list", "cuts.txt", "--out", "."}, "A.SPR"},
  };
  auto prepare = [](const fs::path& here) {
    Write(here / "in.png", IndexedPngBytes(PatternPicture(320, 200)));
    Write(here / "small.png", IndexedPngBytes(PatternPicture(8, 8)));
    Write(here / "SHIP.SPR", std::string(" 6 \r\n 24  2  1 2 3 4  0 "));
    Write(here / "cuts.txt", std::string("A 0 0 4 4\n"));
    // Makes the IN.SCI that the picture case reads. A failed assertion here leaves only this
    // lambda, and the test goes on.
    ASSERT_EQ(Sprconv({"import", "in.png", "IN", "--sci"}, here).status, 0);
  };
  for (const Case& c : cases) {
    const std::string command = c.arguments[0] + " " + c.output;
    TempFolder fresh, used;
    prepare(fresh.path());
    prepare(used.path());
    ASSERT_EQ(Sprconv(c.arguments, fresh.path()).status, 0) << command;
    Write(used.path() / c.output, std::string("old"));
    const Outcome refused = Sprconv(c.arguments, used.path());
    EXPECT_EQ(refused.status, 1) << command;
    EXPECT_NE(refused.err.find(std::string(c.output) + ": exists already; --force replaces it"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(Read(used.path() / c.output), Bytes({'o', 'l', 'd'})) << command;
    std::vector<std::string> forced = c.arguments;
    forced.push_back("--force");
    EXPECT_EQ(Sprconv(forced, used.path()).status, 0) << command;
    EXPECT_EQ(Read(used.path() / c.output), Read(fresh.path() / c.output)) << command;
  }
}

TEST(BadInput, AnOutputIsReplacedOnlyWithForceAndOnlyUnderANameDosTakes) {
  TempFolder folder;
  Write(folder.path() / "in.png", IndexedPngBytes(PatternPicture(320, 200)));
  // Lower case on purpose: the program wants to write PIC.PAL, which is another name to Linux but
  // the same one to DOS.
  Write(folder.path() / "pic.pal", std::string("old"));
  const Outcome refused = Sprconv({"import", "in.png", "PIC"}, folder.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("PIC.PAL: exists already; --force"), std::string::npos) << refused.err;
  // PIC.DAT is missing too, so one output in the way stops the whole pair and no half of it is
  // written.
  EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"in.png", "pic.pal"}));

  const Outcome bad_name = Sprconv({"import", "in.png", "A;B"}, folder.path());
  EXPECT_EQ(bad_name.status, 1);
  EXPECT_NE(bad_name.err.find("A;B.PAL: a name DOS does not accept"), std::string::npos)
      << bad_name.err;

  EXPECT_EQ(Sprconv({"import", "in.png", "PIC", "--force"}, folder.path()).status, 0);
  // The old file in another letter case is the one replaced, as DOS takes the names for one.
  EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"PIC.DAT", "in.png", "pic.pal"}));
  // A whole palette, 256 colours of 3 bytes, in place of the 3 bytes of "old".
  EXPECT_EQ(Read(folder.path() / "pic.pal").size(), 768u);
}

// The cases reach an input by another letter case, a link, a "./" path, or a name the program
// completes itself, such as X becoming X.PAL. Options that name inputs, such as --palette, count
// as well as the main one.
TEST(BadInput, NoOutputIsAnInputOfTheSameRun) {
  TempFolder folder;
  const fs::path& here = folder.path();
  Write(here / "in.png", IndexedPngBytes(PatternPicture(320, 200)));
  ASSERT_EQ(Sprconv({"import", "in.png", "NAVE", "--sci"}, here).status, 0);
  Write(here / "SHIP.SPR", std::string(" 6 \r\n 24  2  1 2 3 4  0 "));
  Write(here / "cuts.txt", std::string("A 0 0 4 4\n"));
  // Leads to the DAT half of the pair, so a run given NAVE.PAL must also know NAVE.DAT as its
  // input.
  fs::create_symlink("NAVE.DAT", here / "link.dat");
  const std::vector<std::vector<std::string>> cases = {
      {"picture", "NAVE.SCI", "nave.sci"},
      {"picture", "NAVE.PAL", "link.dat"},
      {"import", "NAVE.SCI", "nave", "--sci"},
      {"import", "in.png", "X", "--panel-from", "X.PAL"},
      {"export", "SHIP.SPR", "--png", "x.png", "--c", "ship.spr"},
      {"export", "SHIP.SPR", "--palette", "NAVE.PAL", "--basic", "nave.pal"},
      {"sprite", "in.png", "IN.PNG"},
      {"cut", "NAVE.SCI", "--list", "cuts.txt", "--out", ".", "--sheet", "CUTS.TXT"},
      {"cut", "in.png", "--grid", "8x8", "--out", "X", "--sheet", "./in.png"},
      {"import", "in.png", "X", "--palette", "X.PAL"},
      {"sprite", "in.png", "x.pal", "--palette", "X.PAL"},
      {"export", "SHIP.SPR", "--bsave", "ship.spr"},
      {"palette", "in.png", "NAVE.SCI", "--out", "nave.sci"},
      {"cut", "in.png", "--grid", "8x8", "--out", "X", "--json", "IN.PNG"},
      {"cut", "in.png", "--auto", "--out", "X", "--list-out", "in.png"},
      {"cut", "in.png", "--grid", "8x8", "--out", "X", "--palette", "X.PAL", "--sheet", "x.pal"},
  };
  // Must exist before the listing and the contents are recorded, since several cases read it as
  // their palette.
  Write(here / "X.PAL", Read(here / "NAVE.PAL"));
  const std::vector<std::string> before = Names(here);
  std::vector<Bytes> contents;
  for (const std::string& name : before) contents.push_back(Read(here / name));
  for (std::vector<std::string> arguments : cases) {
    const std::string command = arguments[0] + " " + arguments[1];
    // With --force the refusal cannot come from the rule on existing files, so only the check
    // against the inputs is left to stop the run.
    arguments.push_back("--force");
    const Outcome run = Sprconv(arguments, here);
    EXPECT_EQ(run.status, 1) << command;
    EXPECT_NE(run.err.find("the same file as the input"), std::string::npos) << run.err;
    EXPECT_EQ(Names(here), before) << command;
    for (size_t i = 0; i < before.size(); ++i) {
      // Names alone would not show an input overwritten in place, so each file is compared byte
      // for byte after each case.
      EXPECT_EQ(Read(here / before[i]), contents[i]) << command << ": " << before[i];
    }
  }
}

}  // namespace
