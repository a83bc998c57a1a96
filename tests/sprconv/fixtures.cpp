/*
 * Builds test pictures as file bytes, runs programs on them and reads back the results. The PCX,
 * GIF and BMP writers lay out their formats by hand from the same indexed picture, so one expected
 * result serves several formats. RunProgram captures a child's status and text through files in
 * the working folder and deletes them again, which keeps folder listings comparable. Reading an
 * absent file gives an empty result instead of an error.
 */
#include "fixtures.h"

#include <fcntl.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "png_limits.h"

namespace fs = std::filesystem;

namespace {

void Append16(Bytes& bytes, int value) {
  bytes.push_back(static_cast<uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

std::string ReadText(const fs::path& path) {
  const Bytes bytes = Read(path);
  return {bytes.begin(), bytes.end()};
}

}  // namespace

// An index is (7x + 13y) mod 256, so a step right changes it by 7 and a step down by 13. As 7 is
// odd, a row of 256 or more pixels uses every index; tests with 320-pixel pictures rely on this to
// have no unused palette entry.
IndexedPng PatternPicture(int width, int height) {
  IndexedPng image;
  image.width = width;
  image.height = height;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.pixels.push_back(static_cast<uint8_t>(x * 7 + y * 13));
  }
  // The colours stay distinct at six bits: entries 0 to 3 share red 0 and green 63 there, but
  // their blues are 0, 1, 2 and 3.
  for (int i = 0; i < 256; ++i) {
    image.palette.push_back({static_cast<uint8_t>(i | 3), static_cast<uint8_t>((255 - i) | 2),
                             static_cast<uint8_t>((i * 5) | 1)});
  }
  return image;
}

Bytes PcxBytes(const IndexedPng& image) {
  Bytes bytes = {10, 5, 1, 8};
  Append16(bytes, 0);
  Append16(bytes, 0);
  Append16(bytes, image.width - 1);
  Append16(bytes, image.height - 1);
  // The resizes fill with zeros up to fixed offsets: planes at byte 65, bytes a line at 66, pixel
  // data at 128.
  bytes.resize(65, 0);
  bytes.push_back(1);                              // one plane
  Append16(bytes, image.width + image.width % 2);  // bytes a line, even
  bytes.resize(128, 0);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width + image.width % 2; ++x) {
      const uint8_t pixel = x < image.width ? image.pixels[y * image.width + x] : 0;
      // A bare 0xC8 would be read as a run of eight of the byte after it, so it goes out as 0xC1
      // 0xC8.
      if (pixel >= 0xC0) bytes.push_back(0xC1);  // a run of one keeps the top two bits apart
      bytes.push_back(pixel);
    }
  }
  bytes.push_back(0x0C);
  for (const auto& colour : image.palette) bytes.insert(bytes.end(), colour.begin(), colour.end());
  return bytes;
}

Bytes GifBytes(const IndexedPng& image) {
  Bytes bytes = {'G', 'I', 'F', '8', '9', 'a'};
  Append16(bytes, image.width);
  Append16(bytes, image.height);
  bytes.insert(bytes.end(), {0xF7, 0, 0});  // a global table of 256 colours
  for (const auto& colour : image.palette) bytes.insert(bytes.end(), colour.begin(), colour.end());
  bytes.push_back(',');
  Append16(bytes, 0);
  Append16(bytes, 0);
  Append16(bytes, image.width);
  Append16(bytes, image.height);
  // The frame's flags, at byte 13 + 768 + 9 = 790. InterlacedGifBytes sets a bit at that offset,
  // so a change to the layout above must be carried over there.
  bytes.push_back(0);
  bytes.push_back(8);  // the minimum code size
  // Nine-bit codes throughout: a clear code before the table would grow to ten bits.
  Bytes codes;
  uint32_t bits = 0;
  int bit_count = 0;
  // Packs codes from the low bit up. At most seven bits wait between calls, so a nine-bit code
  // completes one or two bytes: 256 then 5 gives 0x00 with one bit left, then 0x0B with two left.
  auto put = [&](int code) {
    bits |= static_cast<uint32_t>(code) << bit_count;
    for (bit_count += 9; bit_count >= 8; bit_count -= 8, bits >>= 8) {
      codes.push_back(static_cast<uint8_t>(bits));
    }
  };
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // 256 clears the table. The first pixel after it adds no entry and the other 249 add 258 to
    // 506, below the 512 at which codes would widen.
    if (i % 250 == 0) put(256);
    put(image.pixels[i]);
  }
  put(257);
  if (bit_count > 0) codes.push_back(static_cast<uint8_t>(bits));
  for (size_t i = 0; i < codes.size(); i += 255) {
    const size_t length = std::min<size_t>(255, codes.size() - i);
    bytes.push_back(static_cast<uint8_t>(length));
    bytes.insert(bytes.end(), codes.begin() + static_cast<long>(i),
                 codes.begin() + static_cast<long>(i + length));
  }
  bytes.push_back(0);
  bytes.push_back(';');
  return bytes;
}

Bytes BmpBytes(const IndexedPng& image) {
  // Rows are padded to a multiple of four bytes, so a width of 13 takes 16. The offset of the
  // pixel data comes to 14 + 40 + 1024 = 1078.
  const int row_bytes = (image.width + 3) / 4 * 4;
  const int offset = 14 + 40 + 256 * 4;
  Bytes bytes = {'B', 'M'};
  auto append32 = [&bytes](uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
      bytes.push_back(static_cast<uint8_t>(value >> shift));
  };
  append32(offset + row_bytes * image.height);
  append32(0);
  append32(offset);
  append32(40);
  append32(image.width);
  append32(image.height);
  Append16(bytes, 1);                                      // planes
  Append16(bytes, 8);                                      // bits a pixel
  for (int i = 0; i < 6; ++i) append32(i == 4 ? 256 : 0);  // 256 colours, no compression
  for (const auto& colour : image.palette)
    bytes.insert(bytes.end(), {colour[2], colour[1], colour[0], 0});
  for (int y = image.height - 1; y >= 0; --y) {
    const auto row = image.pixels.begin() + y * image.width;
    bytes.insert(bytes.end(), row, row + image.width);
    bytes.resize(bytes.size() + row_bytes - image.width, 0);
  }
  return bytes;
}

Bytes IndexedPngBytes(const IndexedPng& image) {
  // The process id keeps test processes running side by side off each other's file. Calls within
  // one process reuse the name, so they must not overlap.
  const fs::path path =
      fs::temp_directory_path() / ("sprconv-fixture-" + std::to_string(getpid()) + ".png");
  WriteIndexedPng(path.string(), image);
  Bytes bytes = Read(path);
  fs::remove(path);
  return bytes;
}

Bytes RgbaPngBytes(int width, int height, const Bytes& rgba) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null buffer libpng reports the size needed; the second call fills the buffer and sets
  // the size used. A row stride of 0 means rows without gaps.
  png_image_write_to_memory(&png, nullptr, &size, 0, rgba.data(), 0, nullptr);
  Bytes bytes(size);
  png_image_write_to_memory(&png, bytes.data(), &size, 0, rgba.data(), 0, nullptr);
  bytes.resize(size);
  png_image_free(&png);
  return bytes;
}

// libpng reports errors by longjmp, so this function creates no object that needs destroying.
bool ReadRgbaRows(png_structp png, png_infop info, FILE* file, RgbaPicture& picture) {
  // Errors in the libpng calls below return here, so the jump point has to be set before them. The
  // caller then empties `picture`.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  LimitPngReader(png, 8192);
  // A picture without alpha gets an opaque fourth byte, so together with the expanding transforms
  // a row is width x 4 bytes, as the copy below takes it.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_png(png, info, PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_GRAY_TO_RGB,
               nullptr);
  const auto width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  png_bytepp rows = png_get_rows(png, info);
  for (png_uint_32 y = 0; y < height; ++y)
    picture.rgba.insert(picture.rgba.end(), rows[y], rows[y] + width * 4);
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  return true;
}

RgbaPicture ReadRgbaPng(const fs::path& path) {
  RgbaPicture picture;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return picture;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || !ReadRgbaRows(png, info, file, picture)) picture = {};
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return picture;
}

Pair ReadPair(const fs::path& base) {
  const Bytes image = Read(base.string() + ".DAT");
  Pair pair;
  pair.palette = Read(base.string() + ".PAL");
  // The file is seven bytes and then 64000 pixels. At another size `pixels` stays empty, so a
  // comparison with a full screen fails.
  if (image.size() == 64007) pair.pixels.assign(image.begin() + 7, image.end());
  return pair;
}

Outcome RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const fs::path& folder, const fs::path& standard_output) {
  const std::string path = std::string(SPRCUT_BIN_DIR) + "/" + program;
  // The child opens these paths after its chdir while the parent reads them from its own working
  // folder, so `folder` should be absolute.
  const fs::path out = standard_output.empty() ? folder / ".out" : standard_output;
  const fs::path err = folder / ".err";
  const pid_t child = fork();
  if (child == 0) {
    // The child leaves through _exit so that it does not flush the test's own output buffers or
    // run its exit handlers. Statuses 120, 121 and 122 stand for a failed chdir, redirection or
    // program start.
    if (chdir(folder.c_str()) != 0) _exit(120);
    const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out_fd < 0 || err_fd < 0 || dup2(out_fd, 1) < 0 || dup2(err_fd, 2) < 0) _exit(121);
    std::vector<char*> argv = {const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(122);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Outcome run{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
              standard_output.empty() ? ReadText(out) : "", ReadText(err)};
  if (standard_output.empty()) fs::remove(out);
  fs::remove(err);
  return run;
}

// -1 means that the demo could not be laid out. Otherwise the result is the cutter's own status,
// which the caller compares with the value it expects.
int RunCutterScript(const fs::path& folder, const std::string& script) {
  if (RunProgram("make_demo", {folder.string()}, folder).status != 0) return -1;
  Write(folder / "script.txt", script);
  const int status = RunProgram("sprcut", {"--headless", "--script", "script.txt"}, folder).status;
  fs::remove(folder / "script.txt");
  return status;
}

fs::path RealFile(const std::string& name) {
  const fs::path path = fs::path(SPRCUT_REALDATA_DIR) / name;
  return fs::exists(path) ? path : fs::path();
}

Bytes Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void Write(const fs::path& path, const std::string& text) {
  Write(path, Bytes(text.begin(), text.end()));
}

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // Directory order is unspecified, so sorting is what lets two listings be compared with ==.
  std::sort(names.begin(), names.end());
  return names;
}
