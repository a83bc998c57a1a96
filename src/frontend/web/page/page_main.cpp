// The cutter in a page: lays out the installation from the demo the page brings, keeps the
// sprite and picture folders in the browser's storage, runs the converter in process, and runs
// the cutter on a PageHost.
#include <dirent.h>
#include <emscripten.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "converter/converter.h"
#include "cutter/cutter.h"
#include "cutter/folder_settings.h"
#include "frontend/common/screen_dump.h"
#include "frontend/web/conversion_result.h"
#include "frontend/web/page/page_host.h"
#include "frontend/web/picture_upload.h"
#include "frontend/web/sheet_cutting.h"
#include "platform/folder_index.h"
#include "platform/host_file.h"
#include "platform/machine.h"
#include "platform/vga.h"
#include "sprconv/messages.h"

namespace {

// Where the page's data puts the demo installation, and where the cutter runs on it: its files
// are moved over, not copied, which costs the start nothing. The installation is laid out with
// the C library's calls: std::filesystem's code, compiled when first used, cost the first frame
// more than the moves themselves.
const std::string kDemo = "/demo";
const std::string kInstallation = "/sprcut";
// The data folder of the demo with English menu screens.
const std::string kEnglishDemo = "/demo_en";

// The browser's storage of both folders, which keeps them from then on: opening it begins at
// the start, and the files come in when the program first waits. Where the browser keeps no
// files the page says so, and the folders live in memory only.
EM_JS(void, PageBeginStorage, (const char* sprites, const char* pictures),
      { sprcutPage.beginStorage(UTF8ToString(sprites), UTF8ToString(pictures)); });
EM_ASYNC_JS(void, PageRestoreFolders, (), { await sprcutPage.restoreFolders(); });
// Lays the demo's pictures out under kDemo, from the page's data, for RestoreFolders to move in.
EM_ASYNC_JS(void, PageLayOutDemoPictures, (), { await sprcutPage.layOutDemoPictures(); });
EM_JS(void, PageSave, (), { sprcutPage.save(); });
EM_JS(void, PageReady, (const char* sprites, const char* pictures, int largest_upload),
      { sprcutPage.ready(UTF8ToString(sprites), UTF8ToString(pictures), largest_upload); });
EM_JS(void, PageEnded, (int status), { sprcutPage.ended(status); });
// The next file the user gave the page, as one buffer of its UTF-8 name, the UTF-8 name of the
// palette file chosen for pictures (none: empty) and then its bytes, for the caller to free, with
// the fit (0 crop, 1 scale, 2 pad) and dithering chosen; nullptr when there is none.
EM_JS(uint8_t*, PageTakePicture,
      (int* name_bytes, int* palette_bytes, int* size, int* fit, int* dither), {
        const picture = sprcutPage.takePicture();
        if (!picture) return 0;
        const parts = [ picture.name, picture.palette, picture.bytes ];
        const buffer =
            _malloc(picture.name.length + picture.palette.length + picture.bytes.length + 1);
        let at = buffer;
        for (const part of parts) {
          HEAPU8.set(part, at);
          at += part.length;
        }
        HEAP32[name_bytes >> 2] = picture.name.length;
        HEAP32[palette_bytes >> 2] = picture.palette.length;
        HEAP32[size >> 2] = picture.bytes.length;
        HEAP32[fit >> 2] = picture.fit;
        HEAP32[dither >> 2] = picture.dither ? 1 : 0;
        return buffer;
      });
// The page's picture program's conversion (PackedConversion) of a picture of `size` bytes named
// `name`, decoded by the browser first where `in_browser`, with the fit (0 crop, 1 scale, 2 pad),
// dithering and the palette file's bytes it goes onto (none: palette_size 0), for the caller to
// free; nullptr where the browser cannot decode it, or, with *result_size -1, where the picture
// program cannot be loaded.
EM_ASYNC_JS(uint8_t*, PageConvertPicture,
            (const char* name, const uint8_t* bytes, int size, int in_browser, int fit, int dither,
             const uint8_t* palette, int palette_size, int* result_size),
            {
              let result;
              try {
                result = await sprcutPage.convertPicture(
                    UTF8ToString(name), HEAPU8.slice(bytes, bytes + size), Boolean(in_browser), fit,
                    Boolean(dither), HEAPU8.slice(palette, palette + palette_size));
              } catch (error) {
                console.warn('The picture program cannot be loaded:', error);
                HEAP32[result_size >> 2] = -1;
                return 0;
              }
              if (!result) return 0;
              const buffer = _malloc(result.length + 1);
              HEAPU8.set(result, buffer);
              HEAP32[result_size >> 2] = result.length;
              return buffer;
            });
EM_JS(void, PageShowMessage, (const char* text), { sprcutPage.showMessage(UTF8ToString(text)); });
EM_JS(void, PageFilesChanged, (), { sprcutPage.filesChanged(); });
EM_JS(int, PageWantsEnglish, (), { return sprcutPage.language == 'en' ? 1 : 0; });

Machine* running_machine = nullptr;
// The installation's folders, where the files the user gives the page go.
FolderSettings installation_folders;
bool folders_restored = false;

// A folder setting of the demo's settings file as a folder of `root` ("PICS/" or "PICS\\" in
// /sprcut is /sprcut/PICS).
std::string FolderIn(const std::string& root, std::string setting) {
  std::replace(setting.begin(), setting.end(), '\\', '/');
  while (!setting.empty() && setting.back() == '/') setting.pop_back();
  return root + "/" + setting;
}

// Makes the folder and those it is in, where they are not there yet.
void MakeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    mkdir(path.substr(0, slash).c_str(), 0755);
  }
  mkdir(path.c_str(), 0755);
}

bool IsEmptyFolder(const std::string& path) {
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) return true;
  bool empty = true;
  while (const dirent* entry = readdir(folder)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  closedir(folder);
  return empty;
}

// The demo's settings and data folder, and the two folders the user's files live in, empty
// until RestoreFolders.
FolderSettings PrepareInstallation(Language language) {
  MakeFolders(kInstallation);
  std::rename((kDemo + "/ruta.inf").c_str(), (kInstallation + "/ruta.inf").c_str());
  const std::vector<uint8_t> settings = ReadHostFile(kInstallation + "/ruta.inf").value();
  const std::vector<std::string> values = ReadInfValues(settings, 3);
  const FolderSettings folders = {values[0], values[1], values[2]};
  const std::string& demo = language == Language::kEnglish ? kEnglishDemo : kDemo;
  std::rename(FolderIn(demo, folders.data).c_str(), FolderIn(kInstallation, folders.data).c_str());

  const std::string sprites = FolderIn(kInstallation, folders.sprites);
  const std::string pictures = FolderIn(kInstallation, folders.pictures);
  MakeFolders(sprites);
  MakeFolders(pictures);
  PageBeginStorage(sprites.c_str(), pictures.c_str());
  return folders;
}

// Fills both folders from storage when it has them, else with the demo's pictures. It runs at the
// program's first wait, so that the first frame does not wait for storage: the cutter reads
// neither folder before it waits for a key, and the keys typed meanwhile wait in the keyboard's
// buffer.
void RestoreFolders() {
  const std::string sprites = FolderIn(kInstallation, installation_folders.sprites);
  const std::string pictures = FolderIn(kInstallation, installation_folders.pictures);
  PageRestoreFolders();
  if (IsEmptyFolder(pictures)) {
    PageLayOutDemoPictures();
    std::rename(FolderIn(kDemo, installation_folders.pictures).c_str(), pictures.c_str());
    PageSave();
  }
  PageReady(sprites.c_str(), pictures.c_str(), static_cast<int>(kLargestPictureUpload));
}

// The converter as a built-in program: its exit status is dropped, as a host program's is.
void RunConverterHere(std::string_view arguments) { RunConverter(arguments, stderr); }

// The pair of a picture the user added, converted by the page's picture program.
PicturePair ConvertInPictureProgram(const std::string& name, std::span<const uint8_t> bytes,
                                    const ImportOptions& options) {
  const std::vector<uint8_t> palette =
      options.palette ? ColourBytes(*options.palette) : std::vector<uint8_t>();
  int size = 0;
  uint8_t* packed = PageConvertPicture(name.c_str(), bytes.data(), static_cast<int>(bytes.size()),
                                       PageDecoderOf(bytes) == PageDecoder::kBrowser ? 1 : 0,
                                       static_cast<int>(options.fit), options.dither ? 1 : 0,
                                       palette.data(), static_cast<int>(palette.size()), &size);
  if (packed == nullptr) {
    throw UserError(name + (size < 0 ? ": the page's picture program cannot be loaded"
                                     : ": the browser cannot decode this picture"));
  }
  const std::vector<uint8_t> result(packed, packed + size);
  std::free(packed);
  return UnpackedConversion(result);
}

// Adds the files the user gave the page to their folders, each with its message.
void AddFilesGiven() {
  int name_bytes = 0;
  int palette_bytes = 0;
  int size = 0;
  int fit = 0;
  int dither = 0;
  while (uint8_t* given = PageTakePicture(&name_bytes, &palette_bytes, &size, &fit, &dither)) {
    const std::string_view name(reinterpret_cast<const char*>(given), name_bytes);
    const PictureChoices choices = {
        static_cast<Fit>(fit), dither != 0,
        std::string(reinterpret_cast<const char*>(given) + name_bytes, palette_bytes)};
    const std::string message =
        AddUserFile({installation_folders.pictures, installation_folders.sprites}, name,
                    std::span(given + name_bytes + palette_bytes, static_cast<size_t>(size)),
                    choices, ConvertInPictureProgram);
    std::free(given);
    PageShowMessage(message.c_str());
    PageFilesChanged();
  }
}

// What the page asks of the program at each of its waits.
void ServePage() {
  if (!folders_restored) {
    folders_restored = true;
    RestoreFolders();
  }
  AddFilesGiven();
}

}  // namespace

// The hooks of the page's script.
extern "C" {

// The message of CutSheet for the picture of the picture folder, cut by a grid of width x height
// cells or, where `automatic`, by what is on it, into sprites named from `prefix`.
EMSCRIPTEN_KEEPALIVE const char* SprcutCutSheet(const char* picture, int automatic, int width,
                                                int height, const char* prefix) {
  static std::string message;
  message = CutSheet({installation_folders.pictures, installation_folders.sprites}, picture,
                     {automatic != 0, width, height, prefix});
  return message.c_str();
}

// The screen's dump, as a headless run writes it; nullptr once the program has ended.
EMSCRIPTEN_KEEPALIVE const uint8_t* SprcutDump() {
  static std::vector<uint8_t> dump;
  if (running_machine == nullptr) return nullptr;
  dump = ScreenDump(running_machine->vga);
  return dump.data();
}

// Another tab's files have been written into the folders: the names of a folder read within the
// same second are stale, its stamps being whole seconds here.
EMSCRIPTEN_KEEPALIVE void SprcutFoldersChangedElsewhere() { dos::ForgetIndexes(); }

}  // extern "C"

int main() {
  // The files the programs create get the usual permissions, as under a login shell; the
  // runtime's own mask would make each new file read-only.
  umask(022);
  const Language language = PageWantsEnglish() != 0 ? Language::kEnglish : Language::kSpanish;
  installation_folders = PrepareInstallation(language);
  const FolderSettings& folders = installation_folders;
  chdir(kInstallation.c_str());

  PageHost host(ServePage);
  int status;
  {
    Machine m(host);
    host.Attach(m);
    // A page starts no processes: the converter in the picture folder is this program's own.
    m.built_in_programs = {{folders.pictures + "PIXRA", RunConverterHere}};
    running_machine = &m;
    status = RunCutter(m, language);
    running_machine = nullptr;
    host.Detach();
  }
  PageSave();
  PageEnded(status);
  host.ServeForever();
}
