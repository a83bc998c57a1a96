#include "frontend/sdl/square_wave.h"

void SquareWave::Append(int frequency, int64_t count, std::vector<int16_t>& samples) {
  if (frequency <= 0) {
    samples.insert(samples.end(), count, 0);
    return;
  }
  const double step = static_cast<double>(frequency) / sample_rate_;
  for (int64_t i = 0; i < count; ++i) {
    samples.push_back(phase_ < 0.5 ? amplitude_ : static_cast<int16_t>(-amplitude_));
    phase_ += step;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}
