/*
 * Renders tones by stepping a phase through each period, high for its first half, low after;
 * silence leaves the phase unchanged.
 */
#include "frontend/sdl/square_wave.h"

#include <algorithm>

void SquareWave::Render(int frequency, std::span<int16_t> samples) {
  if (frequency <= 0) {
    std::fill(samples.begin(), samples.end(), int16_t{0});
    return;
  }
  const double step = static_cast<double>(frequency) / sample_rate_;
  for (int16_t& sample : samples) {
    sample = phase_ < 0.5 ? amplitude_ : static_cast<int16_t>(-amplitude_);
    phase_ += step;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}
