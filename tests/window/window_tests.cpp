/*
 * Checks how window command lines are parsed and what the speaker output really plays. The audio
 * tests let SDL's disk driver write the device's samples to a temporary file, then split that
 * recording into tones and measure them in samples against the device's rate. Each one destroys
 * its SpeakerAudio, by leaving an inner scope, before it reads the file, and so keeps the sample
 * rate in a variable outside. Playback runs in real time, so the sleeps and tolerances are part of
 * the measurement.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "frontend/sdl/speaker_audio.h"
#include "frontend/sdl/window_options.h"

namespace {

TEST(WindowOptions, ParsesEveryOption) {
  const std::vector<std::string_view> args = {"--scale", "5",           "--fullscreen", "--aspect",
                                              "--mute",  "--trace",     "t.txt",        "--lang",
                                              "en",      "--frame-log", "f.txt"};
  std::string error;
  const auto options = ParseWindowOptions(args, error);
  ASSERT_TRUE(options) << error;
  EXPECT_EQ(options->display.scale, 5);
  EXPECT_TRUE(options->display.fullscreen);
  EXPECT_TRUE(options->display.aspect);
  EXPECT_TRUE(options->mute);
  EXPECT_EQ(options->trace_path, "t.txt");
  EXPECT_EQ(options->frame_log_path, "f.txt");
  EXPECT_EQ(options->language, Language::kEnglish);

  const auto defaults = ParseWindowOptions({}, error);
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->display.scale, 3);
  EXPECT_FALSE(defaults->display.fullscreen || defaults->display.aspect || defaults->mute);
  EXPECT_EQ(defaults->language, Language::kSpanish);
}

TEST(WindowOptions, RefusesUnknownOptionsAndBadValues) {
  // Covers a scale outside the range, trailing letters, an empty value, an option that ends the
  // line without its value, a bare file name, and a language code in the wrong case.
  const std::vector<std::vector<std::string_view>> cases = {
      {"--scale", "0"},  {"--scale", "17"}, {"--scale", "2x"}, {"--scale", ""},
      {"--scale", "-1"}, {"--scale"},       {"--trace"},       {"--bogus"},
      {"file.sci"},      {"--lang", "fr"},  {"--lang", "EN"},  {"--lang"},
  };
  for (const auto& args : cases) {
    // A fresh string for each case, so a message left by an earlier one cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(ParseWindowOptions(args, error)) << args[0];
    EXPECT_FALSE(error.empty());
  }
}

// A stretch of samples that is not silent, and the runs of one sign inside it (the first and
// the last may be cut).
struct Sounded {
  int64_t length = 0;
  std::vector<int64_t> half_periods;
};

// Splits at zero samples and at sign changes: 0, 5, 5, -5, -5, -5, 0 gives one tone of length 5
// with half periods 2 and 3. A single zero inside a tone would split it in two. A run still open
// when the samples end counts in the length but not in the half periods.
std::vector<Sounded> Analyse(const std::vector<int16_t>& samples) {
  std::vector<Sounded> tones;
  int64_t run = 0;
  int previous_sign = 0;
  for (const int16_t sample : samples) {
    const int sign = (sample > 0) - (sample < 0);
    if (sign != 0 && previous_sign == 0) tones.emplace_back();
    if (sign != previous_sign && run > 0 && previous_sign != 0)
      tones.back().half_periods.push_back(run);
    // Must follow the push above, which needs the finished run's length.
    if (sign != previous_sign) run = 0;
    if (sign != 0) {
      ++tones.back().length;
      ++run;
    }
    previous_sign = sign;
  }
  return tones;
}

// Needs at least one value; an even count gives the upper of the middle two. Unlike a mean, it is
// hardly moved by a cut first or last run.
int64_t Median(std::vector<int64_t> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// What the speaker played, through SDL's audio driver that writes the device's samples to a
// file in real time.
class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ =
        std::filesystem::temp_directory_path() / ("speaker_" + std::to_string(getpid()) + ".raw");
    // Set before a test constructs its SpeakerAudio, since SDL reads these when it opens the audio
    // driver and device. The process id in the path keeps test processes running side by side
    // apart.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    std::filesystem::remove(path_);
  }
  std::vector<int16_t> Recorded() const {
    std::ifstream in(path_, std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    std::vector<int16_t> samples(bytes.size() / 2);
    std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
    return samples;
  }
  static int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  static Tone ToneOf(int64_t start_us, int frequency, int units) {
    return {start_us, start_us + std::llround(units * kToneUnitUs), frequency, units};
  }

  std::filesystem::path path_;
};

TEST_F(DiskAudio, PlaysTheEditorsTonesAtTheirFrequencyAndLength) {
  int rate = 0;
  {
    SpeakerAudio audio(false);
    if (!audio.is_open()) GTEST_SKIP() << "SDL has no disk audio driver";
    rate = audio.sample_rate();
    // The refusal tone, then after a pause the accept tone, each as the machine queues them.
    const int64_t now = NowUs();
    const Tone refused = ToneOf(now + 20'000, 100, 44);
    // The 50 ms of silence between the tones is what lets Analyse count two. Everything ends about
    // 194 ms after `now` (20 + 113.3 + 50 + 10.3), well within the 400 ms sleep.
    const Tone accepted = ToneOf(refused.end_us + 50'000, 200, 4);
    audio.Play(refused, now);
    audio.Play(accepted, NowUs());
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
  const std::vector<Sounded> tones = Analyse(Recorded());
  ASSERT_EQ(tones.size(), 2u);
  EXPECT_NEAR(tones[0].length * 1000.0 / rate, 113.3, 0.5);
  // A period has two runs of one sign, so 100 Hz gives runs of rate / 200 samples: 220.5 at a rate
  // of 44100.
  EXPECT_NEAR(Median(tones[0].half_periods), rate / 200.0, 1.0);
  EXPECT_NEAR(tones[1].length * 1000.0 / rate, 10.3, 0.5);
  EXPECT_NEAR(Median(tones[1].half_periods), rate / 400.0, 1.0);
}

TEST_F(DiskAudio, SilenceDropsTheQueuedTone) {
  int rate = 0;
  {
    SpeakerAudio audio(false);
    if (!audio.is_open()) GTEST_SKIP() << "SDL has no disk audio driver";
    rate = audio.sample_rate();
    const int64_t now = NowUs();
    audio.Play(ToneOf(now, 440, 22 * 18 * 2), now);  // two seconds
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    audio.Silence();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::vector<Sounded> tones = Analyse(Recorded());
  ASSERT_EQ(tones.size(), 1u);
  // The tone sounds for about 100 ms before it is silenced; half a second leaves room for buffered
  // samples, yet is far below the two seconds queued.
  EXPECT_LT(tones[0].length, rate / 2);
}

// The device is closed once it has played everything out, unless a tone came first; the next
// tone opens it again and starts at once.
TEST_F(DiskAudio, ClosesWhenPlayedOutAndOpensForTheNextTone) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  int rate = 0;
  {
    SpeakerAudio audio(false);
    if (!audio.is_open()) GTEST_SKIP() << "SDL has no disk audio driver";
    rate = audio.sample_rate();
    const auto played_out = [&audio] {
      SDL_Event event;
      while (SDL_WaitEventTimeout(&event, 3000) != 0) {
        // Other events are taken off the queue and ignored, and each one restarts the three-second
        // wait.
        if (event.type == audio.played_out_event()) return true;
      }
      return false;
    };
    audio.Play(ToneOf(NowUs(), 440, 4), NowUs());
    ASSERT_TRUE(played_out());
    // Queued after the first tone's event has arrived but before it is acted on, so
    // CloseIfPlayedOut must leave the device open.
    audio.Play(ToneOf(NowUs(), 440, 4), NowUs());
    audio.CloseIfPlayedOut();
    EXPECT_TRUE(audio.is_open());
    ASSERT_TRUE(played_out());
    audio.CloseIfPlayedOut();
    EXPECT_FALSE(audio.is_open());

    audio.Play(ToneOf(NowUs(), 200, 4), NowUs());
    EXPECT_TRUE(audio.is_open());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  // The reopened device began its file anew, with the tone in its first buffer.
  const std::vector<int16_t> samples = Recorded();
  const auto first_sound =
      std::find_if(samples.begin(), samples.end(), [](int16_t sample) { return sample != 0; });
  EXPECT_LT(first_sound - samples.begin(), 512);
  const std::vector<Sounded> tones = Analyse(samples);
  // Only the 200 Hz tone is left; the two 440 Hz ones went to the file before it was begun anew.
  ASSERT_EQ(tones.size(), 1u);
  EXPECT_NEAR(tones[0].length * 1000.0 / rate, 10.3, 0.5);
  EXPECT_NEAR(Median(tones[0].half_periods), rate / 400.0, 1.0);
}

TEST(SpeakerAudio, WithoutAnAudioDeviceStaysSilent) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SpeakerAudio audio(false);
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(audio.is_open());
  // With no device open, these calls only have to return without failing.
  audio.Play({0, 100'000, 100, 44}, 0);
  audio.Silence();

  // The driver variable is unset again by now, so it is the `true` argument that keeps this one
  // closed.
  SpeakerAudio muted(true);
  EXPECT_FALSE(muted.is_open());
}

}  // namespace
