#include "converter/converter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "formats/picture_layouts.h"
#include "platform/dos_files.h"

namespace {

constexpr std::string_view kUsage =
    "Programa para Traducir ficheros SCI A BASIC\r\n"
    "------- sprcut project 2026 -------\r\n"
    "Lo siento tiene que escribir el nombre del fichero origen\r\n"
    "PIXRA <Fich.Origen>\r\n";

// What --help or -h adds to the usage lines.
constexpr std::string_view kHelp =
    "\r\n"
    "Splits the SCI picture at the path given (a 10-byte header, 768 palette bytes, 64000\r\n"
    "pixel bytes) into a palette file and a screen image file beside it, named by the path\r\n"
    "with its last three characters replaced by PAL and DAT: PICS/NAVE.SCI gives\r\n"
    "PICS/NAVE.PAL and PICS/NAVE.DAT. Only the first parameter counts; names are cut to 79\r\n"
    "characters. Both are put in place once both are complete: a conversion that fails leaves\r\n"
    "the files of an earlier one as they were, or none. pixra --version prints the version\r\n"
    "and the licence.\r\n"
    "\r\n"
    "Exit status: 0 after a conversion or a usage text; 255 when interrupted; otherwise the\r\n"
    "number in the line \"Runtime error NNN at SSSS:OOOO.\": 2 no such source, 3 no such\r\n"
    "folder, 4 too many open files, 5 access denied (a read-only file, a pipe or a device, or\r\n"
    "an output that would be the source), 100 the source is too short, 101 the disk is full,\r\n"
    "150 to 162 a disk fault.\r\n";

constexpr size_t kLongestName = 79;
constexpr size_t kBufferBytes = kSciPictureBytes - kSciPixelsOffset;  // the pixels
constexpr int kShortRead = 100;
constexpr int kShortWrite = 101;
constexpr int kDiskFaultBase = 150;

// Where the conversion stopped; each step that can fail has its own location code.
enum class Step {
  kUsage,
  kOpenSource,
  kCreatePalette,
  kCreateScreenImage,
  kSeekSource,
  kReadPalette,
  kWritePalette,
  kWriteHeader,
  kReadPixels,
  kWritePixels,
  kCloseSource,
  kClosePalette,
  kCloseScreenImage,
  kPutInPlace,
};

struct Stop {
  Step step;
  int number;
};

// A DOS error as the converter numbers it: disk faults become 150 + the fault code.
int ErrorNumber(dos::Error dos_error) {
  const int number = dos::Number(dos_error);
  if (dos::IsDiskFault(dos_error)) return kDiskFaultBase + (number - dos::kFaultBase);
  return number;
}

void Check(dos::Error dos_error, Step step) {
  if (dos_error != dos::Error::kOk) throw Stop{step, ErrorNumber(dos_error)};
}

// The first run of characters above 32; blanks and control characters separate runs.
std::string_view FirstParameter(std::string_view command_line) {
  auto is_part = [](char c) { return static_cast<unsigned char>(c) > 32; };
  auto begin = std::find_if(command_line.begin(), command_line.end(), is_part);
  auto end = std::find_if_not(begin, command_line.end(), is_part);
  return command_line.substr(begin - command_line.begin(), end - begin);
}

// "--help" or "-h" alone; no SCI picture is called that.
bool AsksForHelp(std::string_view command_line) {
  const std::string_view parameter = FirstParameter(command_line);
  const size_t after = parameter.data() + parameter.size() - command_line.data();
  return (parameter == "--help" || parameter == "-h") &&
         FirstParameter(command_line.substr(after)).empty();
}

// The parameter with its last three characters overwritten.
std::string DerivedName(std::string_view parameter, std::string_view ending) {
  std::string name(parameter);
  name.replace(name.size() - ending.size(), ending.size(), ending);
  return name;
}

// The name as the system is given it.
std::string SystemName(std::string_view name) { return std::string(name.substr(0, kLongestName)); }

// Refuses an output that is the source under another name (in another case, cut short before
// the overwritten letters, or through a symbolic or hard link), which would otherwise empty the
// picture being converted.
void RefuseSource(const dos::File& source_file, const std::string& name, Step step) {
  if (source_file.SameFileAs(name)) throw Stop{step, ErrorNumber(dos::Error::kAccessDenied)};
}

void ReadFull(dos::File& file, std::span<uint8_t> buffer, Step step) {
  size_t done = 0;
  Check(file.Read(buffer, done), step);
  if (done < buffer.size()) throw Stop{step, kShortRead};
}

void WriteFull(dos::File& file, std::span<const uint8_t> data, Step step) {
  size_t done = 0;
  Check(file.Write(data, done), step);
  if (done < data.size()) throw Stop{step, kShortWrite};
}

// One line at a time, each checked, as the usage lines have always been written.
void WriteLines(std::FILE* out, std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start) + 1;
    std::string_view line = text.substr(start, end - start);
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fflush(out) != 0) {
      throw Stop{Step::kUsage, kShortWrite};
    }
    start = end;
  }
}

void Convert(const ConverterFiles& files) {
  std::vector<uint8_t> buffer(kBufferBytes);
  std::span<uint8_t> transfer(buffer);

  dos::File source_file;
  dos::File palette_file;
  dos::File screen_file;
  // The outputs are written beside their names and put in place together once both are
  // complete, so that a failure leaves the pair an earlier run made, or none: the cutter, which
  // learns of a failed conversion only from the files, never finds half a picture.
  dos::ReplacementBatch outputs;
  // The source is never written, but one that may not be written is refused.
  Check(source_file.Open(files.source, dos::Access::kReadWrite), Step::kOpenSource);
  // Both outputs are checked before either is created.
  RefuseSource(source_file, files.palette, Step::kCreatePalette);
  RefuseSource(source_file, files.screen_image, Step::kCreateScreenImage);
  Check(outputs.CreateReplacement(palette_file, files.palette), Step::kCreatePalette);
  Check(outputs.CreateReplacement(screen_file, files.screen_image), Step::kCreateScreenImage);
  Check(source_file.Seek(kSciPaletteOffset), Step::kSeekSource);
  ReadFull(source_file, transfer.first(kPaletteBytes), Step::kReadPalette);
  WriteFull(palette_file, transfer.first(kPaletteBytes), Step::kWritePalette);
  std::copy(kScreenImageHeader.begin(), kScreenImageHeader.end(), buffer.begin());
  WriteFull(screen_file, transfer.first(kScreenImageHeaderBytes), Step::kWriteHeader);
  ReadFull(source_file, transfer, Step::kReadPixels);
  WriteFull(screen_file, transfer, Step::kWritePixels);
  Check(source_file.Close(), Step::kCloseSource);
  Check(outputs.Add(palette_file), Step::kClosePalette);
  Check(outputs.Add(screen_file), Step::kCloseScreenImage);
  Check(outputs.Commit(), Step::kPutInPlace);
}

}  // namespace

std::optional<ConverterFiles> ConverterFileNames(std::string_view command_line) {
  std::string_view parameter = FirstParameter(command_line);
  if (parameter.size() < 3) return std::nullopt;
  return ConverterFiles{SystemName(parameter), SystemName(DerivedName(parameter, "PAL")),
                        SystemName(DerivedName(parameter, "DAT"))};
}

int RunConverter(std::string_view command_line, std::FILE* out) {
  std::optional<ConverterFiles> files = ConverterFileNames(command_line);
  try {
    if (AsksForHelp(command_line)) {
      WriteLines(out, kUsage);
      WriteLines(out, kHelp);
    } else if (files) {
      Convert(*files);
    } else {
      WriteLines(out, kUsage);
    }
  } catch (const Stop& stop) {
    std::fprintf(out, "Runtime error %03d at 0000:%04X.\r\n", stop.number,
                 static_cast<unsigned>(stop.step) * 0x10 + 0x2A);
    std::fflush(out);
    return stop.number;
  }
  return 0;
}
