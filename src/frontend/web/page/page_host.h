#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "frontend/common/screen_frame.h"
#include "frontend/web/browser_keys.h"
#include "platform/host.h"
#include "platform/machine.h"

// The machine's host in a page: the browser's clock, keydown events, pointer events of the
// canvas, the canvas, WebAudio. The program's waits yield to the browser (through Asyncify) until
// a key or a pointer event comes or the time is up, so an idle page runs nothing; frames are
// shown by FramePacing.
class PageHost : public Host {
 public:
  // `serve_page` does what the page asked for (the folders from storage, pictures to add) at each
  // of the program's waits, on the program's own stack: a file operation may itself wait for the
  // browser's storage, which it cannot do from a call the page makes while the program waits.
  explicit PageHost(void (*serve_page)());
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;
  ~PageHost() override;
  // The machine is made with its host, so it is handed over once both exist.
  void Attach(Machine& machine) { machine_ = &machine; }
  // The program has ended: keys are the browser's again.
  void Detach() { machine_ = nullptr; }
  // Serves the page for as long as it stays open.
  [[noreturn]] void ServeForever();

  int64_t NowUs() override;
  void Idle(std::optional<int64_t> deadline_us) override;
  void WaitUntil(int64_t time_us) override;
  void SoundTone(const Tone& tone) override;
  void SoundSilence() override;

  // A keydown of the page; whether the program took it.
  bool KeyDown(const BrowserKey& key);
  // A pointer event of the canvas, in screen pixels (the page maps its scale and 4:3 rows).
  enum class Pointer { kMove = 0, kPress = 1, kRelease = 2, kWheelUp = 3, kWheelDown = 4 };
  void PointerEvent(Pointer what, int x, int y);
  // The machine of the program running in the page, nullptr when there is none.
  static Machine* RunningMachine();

 private:
  // Yields to the browser until `until_us` (or for ever), returning early when `until_input`
  // and a key has been pressed or the pointer used.
  void Wait(std::optional<int64_t> until_us, bool until_input);
  void Show(const ScreenFrame& frame);

  void (*serve_page_)();
  Machine* machine_ = nullptr;
  FramePacing pacing_;
  uint64_t pointer_events_ = 0;
  std::vector<uint8_t> rgba_;
  double start_ms_;
};
