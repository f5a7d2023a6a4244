// The volumes of the sounds and the music, and the mute over both.
#pragma once

#include <cstdint>

// The mixer's volumes, 0 to 100 (100: the sounds as they are), and the mute over both. The
// volume keys step both by VOLUME_STEP, and unmute.
constexpr int32_t VOLUME_STEP = 10;
void platform_set_volumes(int32_t effects, int32_t music);
void platform_volumes(int32_t* effects, int32_t* music);
void platform_set_muted(bool muted);
bool platform_muted();

// For the mixer and the volume keys: the volumes as they sound (the mute applied), a listener
// told of each change, and both a step up or down, unmuted.
struct Volumes {
  int32_t effects, music;  // 0..100, the mute applied
};
Volumes volumes_in_force();
void volumes_listen(void (*changed)());
void volumes_step(int32_t step);
