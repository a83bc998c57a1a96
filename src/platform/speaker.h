#pragma once

#include <cstdint>

class Host;

// Time base of the PC: the 18.2 Hz clock tick and the tone length unit of about 2.6 ms
// (1.5 periods of the 1 193 180 / 2048 Hz timer), 22 of them to a tick.
constexpr double kTickUs = 1e6 / 18.2;
constexpr double kToneUnitUs = 1.5 * 2048.0 / 1193180.0 * 1e6;
constexpr double kToneUnitsPerTick = 22.0;
// A tone that is waited for counts as ended when less than this is left of it.
constexpr int64_t kToneAllButEndedUs = 2000;

struct Tone {
  int64_t start_us = 0;
  int64_t end_us = 0;
  int frequency = 0;  // 0: silence for the duration
  int units = 0;
};

// The speaker's tone queue: at most one tone sounds, the next follows without a gap.
class Speaker {
 public:
  // The end of the last queued tone (or a time in the past when nothing is queued).
  int64_t queued_until_us() const { return queued_until_us_; }
  // Queues a tone of `units` after what is queued, starting no earlier than `now_us`.
  Tone Queue(int64_t now_us, int frequency, int units);
  // Ends what sounds at `now_us` and drops what is queued.
  void Silence(int64_t now_us);

 private:
  int64_t queued_until_us_ = 0;
};
