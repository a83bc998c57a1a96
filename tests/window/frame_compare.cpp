// frame_compare CAPTURE.ppm DUMP [DIFFERENCE.ppm]: whether a capture of the window shows the
// screen of a dump (64000 video bytes, then 768 bytes of colour registers), pixel for pixel.
// The capture is the window at any whole scale; each screen pixel is read at the centre of
// its block. Exit 0 on a match, 1 on a difference (the first one printed, and every differing
// pixel white in DIFFERENCE.ppm), 2 when a file cannot be read.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr size_t kDumpBytes = kWidth * kHeight + 768;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

bool ReadFile(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

// A binary PPM with 8-bit samples and no comments, as capture tools write it.
bool ParsePpm(const std::string& bytes, Image& image) {
  std::istringstream in(bytes);
  std::string magic;
  int max_value = 0;
  in >> magic >> image.width >> image.height >> max_value;
  if (!in || magic != "P6" || max_value != 255 || image.width <= 0 || image.height <= 0)
    return false;
  in.get();
  const size_t size = static_cast<size_t>(image.width) * image.height * 3;
  const auto start = static_cast<size_t>(in.tellg());
  if (bytes.size() - start < size) return false;
  image.rgb.assign(bytes.begin() + start, bytes.begin() + start + size);
  return true;
}

uint8_t EightBits(uint8_t six_bits) {
  return static_cast<uint8_t>((six_bits << 2) | (six_bits >> 4));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: frame_compare CAPTURE.ppm DUMP [DIFFERENCE.ppm]\n", stderr);
    return 2;
  }
  std::string capture_bytes;
  std::string dump;
  Image capture;
  if (!ReadFile(argv[1], capture_bytes) || !ParsePpm(capture_bytes, capture)) {
    std::fprintf(stderr, "frame_compare: cannot read the capture %s\n", argv[1]);
    return 2;
  }
  if (!ReadFile(argv[2], dump) || dump.size() != kDumpBytes) {
    std::fprintf(stderr, "frame_compare: cannot read the dump %s\n", argv[2]);
    return 2;
  }
  const int scale = capture.width / kWidth;
  if (scale == 0 || capture.width != kWidth * scale || capture.height != kHeight * scale) {
    std::fprintf(stderr,
                 "frame_compare: the capture is %d x %d, not a whole multiple of 320 x 200\n",
                 capture.width, capture.height);
    return 1;
  }
  std::vector<uint8_t> difference(kWidth * kHeight * 3, 0);
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto index = static_cast<uint8_t>(dump[y * kWidth + x]);
      const size_t captured =
          (static_cast<size_t>(y * scale + scale / 2) * capture.width + x * scale + scale / 2) * 3;
      bool same = true;
      uint8_t expected[3];
      for (int c = 0; c < 3; ++c) {
        expected[c] = EightBits(static_cast<uint8_t>(dump[kWidth * kHeight + index * 3 + c]) & 63);
        same = same && capture.rgb[captured + c] == expected[c];
      }
      if (same) continue;
      if (differing++ == 0) {
        std::printf(
            "first difference at (%d, %d): colour %d should be %d,%d,%d, the window shows "
            "%d,%d,%d\n",
            x, y, index, expected[0], expected[1], expected[2], capture.rgb[captured],
            capture.rgb[captured + 1], capture.rgb[captured + 2]);
      }
      std::fill_n(difference.begin() + (y * kWidth + x) * 3, 3, uint8_t{255});
    }
  }
  if (differing == 0) return 0;
  std::printf("%d pixels differ\n", differing);
  if (argc > 3) {
    std::ofstream out(argv[3], std::ios::binary);
    out << "P6\n" << kWidth << ' ' << kHeight << "\n255\n";
    out.write(reinterpret_cast<const char*>(difference.data()),
              static_cast<std::streamsize>(difference.size()));
  }
  return 1;
}
