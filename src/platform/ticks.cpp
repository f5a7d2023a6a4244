// The millisecond tick, the wait for a tick, and calendar time.
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/internal.h"

namespace {
using Clock = std::chrono::steady_clock;
Clock::time_point epoch = Clock::now();

// Milliseconds left until target, as a wrapping difference (waits shorter than 2^31 ms).
int32_t ms_until(uint32_t target) { return static_cast<int32_t>(target - ticks_live()); }
}  // namespace

void ticks_reset() { epoch = Clock::now(); }

uint32_t ticks_live() {
  if (platform_mode() == PLATFORM_SCRIPTED) return script_ticks();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - epoch).count();
  return static_cast<uint32_t>(ms);  // keeps the low 32 bits, so the count wraps
}

void ticks_set(uint32_t ticks) {
  if (platform_mode() == PLATFORM_SCRIPTED) return script_set_ticks(ticks);
  epoch = Clock::now() - std::chrono::milliseconds(ticks);
}

uint32_t platform_ticks() { return demo_ticks(ticks_live()); }

void platform_wait_until(uint32_t target) {
  if (demo_unthrottled()) return;
  if (platform_mode() == PLATFORM_SCRIPTED) {
    if (ms_until(target) > 0) script_set_ticks(target);
    return;
  }
  // Sleep through all but the last millisecond, which a sleep could overshoot; spin that one.
  for (int32_t left = ms_until(target); left > 0; left = ms_until(target)) {
    if (left > 1) std::this_thread::sleep_for(std::chrono::milliseconds(left - 1));
  }
}

int64_t platform_time() {
  if (platform_mode() == PLATFORM_SCRIPTED) return demo_time(script_time());
  return demo_time(static_cast<int64_t>(std::time(nullptr)));
}
