#define SDL_MAIN_HANDLED
#include "frontend/sdl/speaker_audio.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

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
  const int64_t queued_samples = SDL_GetQueuedAudioSize(device_) / sizeof(int16_t);
  const int64_t queued_until_us = now_us + queued_samples * 1'000'000 / sample_rate_;
  std::vector<int16_t> samples;
  if (tone.start_us > queued_until_us)
    wave_.Append(0, SamplesIn(tone.start_us - queued_until_us), samples);
  wave_.Append(tone.frequency, SamplesIn(tone.end_us - tone.start_us), samples);
  SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(int16_t)));
}

void SpeakerAudio::Silence() {
  if (device_ != 0) SDL_ClearQueuedAudio(device_);
}
