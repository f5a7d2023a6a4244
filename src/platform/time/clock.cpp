// The millisecond tick, the waits, the frame clock, and calendar time. Every wait sleeps to an
// absolute instant of the monotonic clock, so that it neither spins nor ends early. A demo being
// recorded or replayed sees every tick and calendar reading the game makes.
#include "platform/time/clock.h"

#include <ctime>

#include "platform/demo/demo.h"
#include "platform/os/os.h"
#include "platform/platform.h"
#include "platform/script/script.h"

namespace {
constexpr int64_t NS_PER_MS = 1000000;

int64_t epoch_ns = os_monotonic_ns();
int64_t frame_start_ns = 0;  // real mode: the exact instant of the last frame start
uint32_t frame_tick = 0;

// The ticks count whole milliseconds since the epoch, so the instant a tick is reached is exact.
int64_t ms_since_epoch(int64_t ns) { return (ns - epoch_ns) / NS_PER_MS; }
}  // namespace

void ticks_reset() {
  epoch_ns = os_monotonic_ns();
  frame_start_ns = epoch_ns;
  frame_tick = 0;
}

uint32_t ticks_live() {
  if (platform_mode() == PLATFORM_SCRIPTED) return script_ticks();
  return static_cast<uint32_t>(ms_since_epoch(os_monotonic_ns()));  // the low 32 bits: it wraps
}

void ticks_set(uint32_t ticks) {
  if (platform_mode() == PLATFORM_SCRIPTED) return script_set_ticks(ticks);
  epoch_ns = os_monotonic_ns() - int64_t(ticks) * NS_PER_MS;
}

uint32_t platform_ticks() { return demo_ticks(ticks_live()); }

void platform_wait_until(uint32_t target) {
  if (demo_unthrottled()) return;
  if (platform_mode() == PLATFORM_SCRIPTED) {
    if (static_cast<int32_t>(target - script_ticks()) > 0) script_set_ticks(target);
    return;
  }
  const int64_t now_ms = ms_since_epoch(os_monotonic_ns());
  // Milliseconds left as a wrapping difference (waits shorter than 2^31 ms).
  const int32_t left = static_cast<int32_t>(target - static_cast<uint32_t>(now_ms));
  if (left > 0) os_sleep_until(epoch_ns + (now_ms + left) * NS_PER_MS);
}

uint32_t platform_frame_start() {
  // A replay at the recorded pace may wait in here for the recorded tick, so the instant the
  // frame starts is taken after it.
  frame_tick = demo_ticks(ticks_live());
  frame_start_ns = os_monotonic_ns();
  return frame_tick;
}

void platform_frame_wait(uint32_t ms) {
  if (demo_unthrottled()) return;
  if (platform_mode() == PLATFORM_SCRIPTED) {
    platform_wait_until(frame_tick + ms);
    return;
  }
  os_sleep_until(frame_start_ns + int64_t(ms) * NS_PER_MS);  // at once when the instant has passed
}

int64_t platform_time() {
  if (platform_mode() == PLATFORM_SCRIPTED) return demo_time(script_time());
  return demo_time(static_cast<int64_t>(std::time(nullptr)));
}
