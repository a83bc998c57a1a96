#pragma once

#include <cstdint>
#include <deque>

#include "frontend/sdl/square_wave.h"
#include "platform/speaker.h"

// The PC speaker on the host's audio device. Tones are queued at the times the machine gives
// them and rendered as the device asks for samples, so the device plays them with the
// machine's timing; without an audio device, or when muted, it stays silent and every call
// does nothing. An open device costs a wake of its thread for every buffer even while silent,
// so the device is open only while there is something to play: a tone opens it, and once the
// queue has run out and a short silence has followed, the device's thread posts the event
// played_out_event() for the window's loop to close it.
class SpeakerAudio {
 public:
  explicit SpeakerAudio(bool muted);
  SpeakerAudio(const SpeakerAudio&) = delete;
  SpeakerAudio& operator=(const SpeakerAudio&) = delete;
  ~SpeakerAudio();

  bool is_open() const { return device_ != 0; }
  // Samples a second of the device, which may differ from the rate asked for.
  int sample_rate() const { return sample_rate_; }
  // Queues the tone behind what is queued, opening the device if it is closed; `now_us` is the
  // time of the call, on the clock of the tone's times, so that a tone that starts later is
  // preceded by silence.
  void Play(const Tone& tone, int64_t now_us);
  // Drops everything queued: the speaker falls silent at once.
  void Silence();

  // The SDL event type of the device's thread telling that it has played everything out.
  uint32_t played_out_event() const { return played_out_event_; }
  // Closes the device when it has played everything out and nothing has been queued since.
  void CloseIfPlayedOut();

 private:
  struct Stretch {
    int frequency;  // 0: silence
    int64_t samples;
  };

  bool Open();
  void Close();
  static void FillBuffer(void* self, uint8_t* buffer, int bytes);
  int64_t SamplesIn(int64_t duration_us) const;
  bool PlayedOut() const;

  bool sound_on_ = false;
  uint32_t played_out_event_ = static_cast<uint32_t>(-1);
  uint32_t device_ = 0;
  int sample_rate_ = 0;
  // Read by the device's thread; changed only while the device is locked.
  std::deque<Stretch> queue_;
  int64_t silent_samples_ = 0;  // rendered since the queue ran out
  SquareWave wave_{1, 0};
};
