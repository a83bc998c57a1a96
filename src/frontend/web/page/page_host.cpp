/*
 * Turns the program's blocking waits into sleeps in the page's script. Each wait first serves the
 * page's requests, then sleeps until its time is up or something wakes it. Keys and pointer events
 * arrive through callbacks, change the attached machine's keyboard or mouse, and wake the sleeper.
 * Idle also lets the pacing decide whether a frame is converted to RGBA and shown before the wait.
 */
#include "frontend/web/page/page_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace {

// The calls into the page's script (site/page.js), which owns the canvas, the sound and the
// storage.
EM_JS(void, PageShowFrame, (const uint8_t* rgba, int bytes),
      { sprcutPage.showFrame(HEAPU8.subarray(rgba, rgba + bytes)); });
EM_JS(void, PageRested, (), { sprcutPage.rested(); });
EM_ASYNC_JS(void, PageSleep, (double milliseconds), { await sprcutPage.sleep(milliseconds); });
EM_JS(void, PageWake, (), { sprcutPage.wake(); });
EM_JS(void, PageTone, (int frequency, int units, double start_s, double length_s),
      { sprcutPage.tone(frequency, units, start_s, length_s); });
EM_JS(void, PageSilence, (), { sprcutPage.silence(); });

PageHost* page_host = nullptr;

EM_BOOL OnKeyDown(int /*type*/, const EmscriptenKeyboardEvent* event, void* host) {
  const BrowserKey key = {.key = event->key,
                          .code = event->code,
                          .alt = event->altKey != 0,
                          .ctrl = event->ctrlKey != 0,
                          .meta = event->metaKey != 0,
                          .repeat = event->repeat != 0};
  // EM_TRUE makes Emscripten cancel the browser's own action for the key, so keys the program did
  // not take must give EM_FALSE.
  return static_cast<PageHost*>(host)->KeyDown(key) ? EM_TRUE : EM_FALSE;
}

}  // namespace

PageHost::PageHost(void (*serve_page)())
    : serve_page_(serve_page), rgba_(Vga::kScreenBytes * 4), start_ms_(emscripten_get_now()) {
  page_host = this;
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKeyDown);
}

PageHost::~PageHost() {
  page_host = nullptr;
  // The callback holds a raw pointer to this host, so it must not outlive it.
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
}

int64_t PageHost::NowUs() { return std::llround((emscripten_get_now() - start_ms_) * 1000.0); }

void PageHost::Idle(std::optional<int64_t> deadline_us) {
  // While a frame is still being drawn, Idle returns without sleeping, so the program goes
  // straight on.
  switch (pacing_.AtIdle(machine_->vga)) {
    case FramePacing::Moment::kDrawing:
      return;
    case FramePacing::Moment::kShow:
      Show(pacing_.shown());
      break;
    case FramePacing::Moment::kResting:
      break;
  }
  PageRested();
  Wait(deadline_us, true);
}

void PageHost::WaitUntil(int64_t time_us) { Wait(time_us, false); }

void PageHost::SoundTone(const Tone& tone) {
  // The page gets the start relative to now: a tone at 1,500,000 us, sent at 1,000,000 us, starts
  // in 0.5 s.
  PageTone(tone.frequency, tone.units, static_cast<double>(tone.start_us - NowUs()) / 1e6,
           static_cast<double>(tone.end_us - tone.start_us) / 1e6);
}

void PageHost::SoundSilence() { PageSilence(); }

bool PageHost::KeyDown(const BrowserKey& key) {
  if (machine_ == nullptr) return false;
  const bool taken = PressBrowserKey(key, machine_->keyboard);
  if (taken) PageWake();
  return taken;
}

void PageHost::PointerEvent(Pointer what, int x, int y) {
  if (machine_ == nullptr) return;
  Mouse& mouse = machine_->mouse;
  // The move comes first, so that a press or release happens where the event was.
  mouse.MoveTo(x, y);
  if (what == Pointer::kPress) mouse.PressLeft();
  if (what == Pointer::kRelease) mouse.ReleaseLeft();
  if (what == Pointer::kWheelUp) mouse.TurnWheel(1);
  if (what == Pointer::kWheelDown) mouse.TurnWheel(-1);
  ++pointer_events_;
  PageWake();
}

Machine* PageHost::RunningMachine() { return page_host == nullptr ? nullptr : page_host->machine_; }

void PageHost::Wait(std::optional<int64_t> until_us, bool until_input) {
  // Both counts are read before serve_page_, which may itself yield: input that comes meanwhile
  // then ends the wait instead of being slept through.
  const uint64_t presses = machine_->keyboard.presses();
  const uint64_t pointer_events = pointer_events_;
  for (;;) {
    serve_page_();
    if (until_input &&
        (machine_->keyboard.presses() != presses || pointer_events_ != pointer_events)) {
      return;
    }
    // Being woken is no reason to return by itself: the loop serves the page again and sleeps for
    // what is left. With no deadline, -1 asks for a sleep without a time limit.
    const int64_t left_us = until_us ? *until_us - NowUs() : -1;
    if (until_us && left_us <= 0) return;
    PageSleep(static_cast<double>(left_us) / 1000.0);
  }
}

// The page's pointer events: `what` as PageHost::Pointer numbers it, x and y in screen pixels.
extern "C" EMSCRIPTEN_KEEPALIVE void SprcutPointer(int what, int x, int y) {
  if (page_host != nullptr && what >= 0 && what <= 4) {
    page_host->PointerEvent(static_cast<PageHost::Pointer>(what), x, y);
  }
}

void PageHost::ServeForever() {
  for (;;) {
    serve_page_();
    PageSleep(-1);
  }
}

void PageHost::Show(const ScreenFrame& frame) {
  const ColourTable colours = frame.Colours();
  for (int i = 0; i < Vga::kScreenBytes; ++i) {
    const auto& rgb = colours[frame.pixels[i]];
    std::copy(rgb.begin(), rgb.end(), rgba_.begin() + i * 4);
    // Four bytes a pixel: pixel 2 has its colour in bytes 8 to 10 and its opaque alpha in byte 11.
    rgba_[i * 4 + 3] = 255;
  }
  PageShowFrame(rgba_.data(), static_cast<int>(rgba_.size()));
}
