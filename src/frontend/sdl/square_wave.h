#pragma once

#include <cstdint>
#include <span>

// The speaker's sound: a square wave whose phase runs on across tones, so that two tones that
// follow without a gap join without a click.
class SquareWave {
 public:
  SquareWave(int sample_rate, int16_t amplitude)
      : sample_rate_(sample_rate), amplitude_(amplitude) {}

  // Fills `samples` at `frequency` hertz; 0 fills them with silence.
  void Render(int frequency, std::span<int16_t> samples);

 private:
  int sample_rate_;
  int16_t amplitude_;
  double phase_ = 0.0;  // fraction of a period, 0 to 1
};
