#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frontend/common/screen_frame.h"
#include "frontend/sdl/display.h"
#include "frontend/sdl/key_mapping.h"
#include "frontend/sdl/speaker_audio.h"
#include "platform/host.h"
#include "platform/machine.h"

union SDL_Event;

// The machine's host in a window: real time, the real keyboard and mouse, the speaker on the
// audio device, frames shown by FramePacing. F1 shows the key card over the screen; the program
// never sees that F1, nor the key or click that closes the card.
class WindowHost : public Host {
 public:
  // `frame_log`, when given, gets a line "key <us>" for each key event taken, "mouse <us>" for
  // each pointer event and "frame <us>" for each frame shown, in microseconds of the system
  // clock.
  WindowHost(Display& display, SpeakerAudio& audio, std::ostream* frame_log);
  // The machine is made with its host, so it is handed over once both exist.
  void Attach(Machine& machine) { machine_ = &machine; }

  int64_t NowUs() override;
  void Idle(std::optional<int64_t> deadline_us) override;
  void WaitUntil(int64_t time_us) override;
  void SoundTone(const Tone& tone) override;
  void SoundSilence() override;

 private:
  // Handles the events that come until `until_us` (or forever), returning early when
  // `until_input` and a key has been pressed or the mouse used.
  void WaitForEvents(std::optional<int64_t> until_us, bool until_input);
  void HandlePendingEvents();
  void Handle(const SDL_Event& event);
  void HandleMouse(const SDL_Event& event);
  void MovePointer(int x, int y);
  void OpenCard();
  void CloseCard();
  const std::vector<std::string>* card() const { return card_ ? &*card_ : nullptr; }
  void Log(const char* what);

  Machine* machine_ = nullptr;
  Display& display_;
  SpeakerAudio& audio_;
  std::ostream* frame_log_;
  KeyMapping keys_;
  FramePacing pacing_;
  std::optional<std::vector<std::string>> card_;
  bool card_closing_ = false;  // a key or button went down while the card was shown
  uint64_t mouse_events_ = 0;
  const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
