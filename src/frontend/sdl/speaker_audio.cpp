#define SDL_MAIN_HANDLED
#include "frontend/sdl/speaker_audio.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <span>

namespace {
// Loud enough to hear, far from clipping: the PC speaker was a quiet beeper.
constexpr int16_t kAmplitude = 6000;
// The silence after the last tone before the device closes: longer than any driver's own
// latency, so that the tone's end is heard, and long enough that the tones of a user's typing
// do not open and close the device at every key.
constexpr int64_t kSilenceBeforeCloseUs = 500'000;
// Standard error sent to nowhere while it lives. The sound library that SDL tries writes a
// screenful of its own lines there when a machine has no sound card; the user is told in one.
class QuietStandardError {
 public:
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

}  // namespace

SpeakerAudio::SpeakerAudio(bool muted) {
  if (muted) return;
  bool opened = false;
  {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      played_out_event_ = SDL_RegisterEvents(1);
      // Opened once here to learn whether there is a device; silent, it soon asks to be closed.
      opened = Open();
      if (!opened) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (!opened) {
    std::fprintf(stderr, "sprcut: no audio device (%s); going on without sound\n", SDL_GetError());
    return;
  }
  sound_on_ = true;
}

SpeakerAudio::~SpeakerAudio() {
  if (!sound_on_) return;
  Close();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SpeakerAudio::Open() {
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = FillBuffer;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return false;
  sample_rate_ = obtained.freq;
  wave_ = SquareWave(sample_rate_, kAmplitude);
  silent_samples_ = 0;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SpeakerAudio::Close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  queue_.clear();
}

int64_t SpeakerAudio::SamplesIn(int64_t duration_us) const {
  return (std::max<int64_t>(duration_us, 0) * sample_rate_ + 500'000) / 1'000'000;
}

void SpeakerAudio::Play(const Tone& tone, int64_t now_us) {
  if (!sound_on_ || (device_ == 0 && !Open())) return;
  SDL_LockAudioDevice(device_);
  int64_t queued_samples = 0;
  for (const Stretch& stretch : queue_) queued_samples += stretch.samples;
  const int64_t queued_until_us = now_us + queued_samples * 1'000'000 / sample_rate_;
  if (tone.start_us > queued_until_us) {
    queue_.push_back({0, SamplesIn(tone.start_us - queued_until_us)});
  }
  queue_.push_back({tone.frequency, SamplesIn(tone.end_us - tone.start_us)});
  silent_samples_ = 0;
  SDL_UnlockAudioDevice(device_);
}

void SpeakerAudio::Silence() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  queue_.clear();
  SDL_UnlockAudioDevice(device_);
}

bool SpeakerAudio::PlayedOut() const {
  return queue_.empty() && silent_samples_ >= SamplesIn(kSilenceBeforeCloseUs);
}

void SpeakerAudio::CloseIfPlayedOut() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  const bool played_out = PlayedOut();
  SDL_UnlockAudioDevice(device_);
  if (played_out) Close();
}

// Called on the device's thread with the device locked.
void SpeakerAudio::FillBuffer(void* self, uint8_t* buffer, int bytes) {
  auto& audio = *static_cast<SpeakerAudio*>(self);
  std::span<int16_t> samples(reinterpret_cast<int16_t*>(buffer), bytes / sizeof(int16_t));
  while (!samples.empty() && !audio.queue_.empty()) {
    Stretch& next = audio.queue_.front();
    const size_t count = std::min<int64_t>(next.samples, samples.size());
    audio.wave_.Render(next.frequency, samples.first(count));
    samples = samples.subspan(count);
    next.samples -= count;
    if (next.samples == 0) audio.queue_.pop_front();
  }
  std::fill(samples.begin(), samples.end(), int16_t{0});

  // The thread cannot close its own device: it asks the window's loop, once.
  const bool was_played_out = audio.PlayedOut();
  audio.silent_samples_ += static_cast<int64_t>(samples.size());
  if (audio.PlayedOut() && !was_played_out) {
    SDL_Event event{};
    event.type = audio.played_out_event_;
    SDL_PushEvent(&event);
  }
}
