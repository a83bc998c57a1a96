#define SDL_MAIN_HANDLED
#include "frontend/sdl/speaker_audio.h"

#include <SDL.h>

#include <algorithm>
#include <span>

namespace {
// Loud enough to hear, far from clipping: the PC speaker was a quiet beeper.
constexpr int16_t kAmplitude = 6000;
}  // namespace

SpeakerAudio::SpeakerAudio(bool muted) {
  if (muted || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec wanted{};
  wanted.freq = 44100;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = FillBuffer;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  sample_rate_ = obtained.freq;
  wave_ = SquareWave(sample_rate_, kAmplitude);
  SDL_PauseAudioDevice(device_, 0);
}

SpeakerAudio::~SpeakerAudio() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int64_t SpeakerAudio::SamplesIn(int64_t duration_us) const {
  return (std::max<int64_t>(duration_us, 0) * sample_rate_ + 500'000) / 1'000'000;
}

void SpeakerAudio::Play(const Tone& tone, int64_t now_us) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  int64_t queued_samples = 0;
  for (const Stretch& stretch : queue_) queued_samples += stretch.samples;
  const int64_t queued_until_us = now_us + queued_samples * 1'000'000 / sample_rate_;
  if (tone.start_us > queued_until_us) {
    queue_.push_back({0, SamplesIn(tone.start_us - queued_until_us)});
  }
  queue_.push_back({tone.frequency, SamplesIn(tone.end_us - tone.start_us)});
  SDL_UnlockAudioDevice(device_);
}

void SpeakerAudio::Silence() {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  queue_.clear();
  SDL_UnlockAudioDevice(device_);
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
}
