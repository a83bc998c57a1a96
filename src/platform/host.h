#pragma once

#include <cstdint>
#include <optional>

struct Tone;

// What a front end gives the machine: time, input, the screen shown, the sound heard.
// The headless front end runs a key script on virtual time; the window front end uses SDL.
class Host {
 public:
  virtual ~Host() = default;

  // Monotonic time in microseconds since the machine started.
  virtual int64_t NowUs() = 0;

  // The program has nothing to do: it has found the keyboard buffer empty six times in a row, or
  // it waits for a key (until `deadline_us` when given). The host may press keys, show the screen
  // and let time pass; it may end the run by throwing ProgramEnd.
  virtual void Idle(std::optional<int64_t> deadline_us) = 0;

  // The program waits without looking at the keyboard (a tone waiting for the one before it).
  // Keys pressed meanwhile collect in the buffer.
  virtual void WaitUntil(int64_t time_us) = 0;

  // A tone has been queued on the speaker; it sounds from tone.start_us to tone.end_us.
  virtual void SoundTone(const Tone& /*tone*/) {}
  // The speaker falls silent at once and queued tones are dropped.
  virtual void SoundSilence() {}
};
