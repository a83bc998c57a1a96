/*
 * Keeps just the end time of the queue: a tone starts there or now, whichever is later, and
 * silencing pulls it back.
 */
#include "platform/speaker.h"

#include <algorithm>
#include <cmath>

Tone Speaker::Queue(int64_t now_us, int frequency, int units) {
  Tone tone;
  tone.start_us = std::max(now_us, queued_until_us_);
  tone.end_us = tone.start_us + std::llround(units * kToneUnitUs);
  tone.frequency = frequency;
  tone.units = units;
  queued_until_us_ = tone.end_us;
  return tone;
}

void Speaker::Silence(int64_t now_us) { queued_until_us_ = std::min(queued_until_us_, now_us); }
