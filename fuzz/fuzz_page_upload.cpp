// Adds an arbitrary file under an arbitrary name to a picture folder, as the page does with what
// a user gives it (the first byte is the name's length). Whatever comes, the message names the
// file, only the picture folder changes, and an added file holds exactly the bytes given.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/web/picture_upload.h"
#include "platform/dos_files.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t name_length = std::min<size_t>(data[0] % 64, size - 1);
  const std::string name(reinterpret_cast<const char*>(data + 1), name_length);
  const std::span<const uint8_t> bytes(data + 1 + name_length, size - 1 - name_length);
  EnterScratchFolder();
  const fs::path folder = "PICS";
  fs::create_directories(folder);

  const std::string message = AddPicture(folder.string() + "/", name, bytes);
  if (!message.starts_with(name + ": ")) std::abort();
  const bool added = message.ends_with(": added to the picture folder");
  size_t outside = 0;
  for (const auto& entry : fs::directory_iterator("."))
    outside += entry.path().filename() != folder;
  const size_t inside = std::distance(fs::directory_iterator(folder), fs::directory_iterator());
  if (outside != 0 || inside != (added ? 1u : 0u)) std::abort();
  if (added) {
    std::ifstream in(dos::ResolvePath(folder.string() + "/" + name), std::ios::binary);
    const std::vector<uint8_t> kept{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (!std::equal(kept.begin(), kept.end(), bytes.begin(), bytes.end())) std::abort();
  }
  fs::remove_all(folder);
  return 0;
}
