// The millisecond tick, the waits and the frame clock, and calendar time. A demo being recorded
// or replayed sees every reading.
#pragma once

#include <cstdint>

// Milliseconds since start, 32 bits, wrapping.
uint32_t platform_ticks();
// Returns once platform_ticks() has reached target (taken as a wrapping difference), asleep.
void platform_wait_until(uint32_t target);
// The frame clock. The start remembers this instant exactly and returns it as a tick; the wait
// sleeps until exactly ms after it, and returns at once when that instant has passed.
uint32_t platform_frame_start();
void platform_frame_wait(uint32_t ms);
// Calendar time in whole seconds.
int64_t platform_time();

// For the layer's own services: the clock started again, the clock itself (which platform_ticks()
// records, or a replay stands in for), and the clock set to a tick.
void ticks_reset();
uint32_t ticks_live();
void ticks_set(uint32_t ticks);
