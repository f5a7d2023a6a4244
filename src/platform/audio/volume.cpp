// The player's volumes and the mute. They are kept here, beside the keys that change them; the
// mixer's side listens and sets the mixer's own volumes, so no sound is made again.
#include "platform/audio/volume.h"

#include <algorithm>

namespace {
constexpr int32_t FULL = 100;
int32_t effects_volume = FULL, music_volume = FULL;
bool muted = false;
void (*listener)() = nullptr;

void tell() {
  if (listener) listener();
}
}  // namespace

void platform_set_volumes(int32_t effects, int32_t music) {
  effects_volume = std::clamp(effects, 0, FULL);
  music_volume = std::clamp(music, 0, FULL);
  tell();
}

void platform_set_muted(bool mute) {
  muted = mute;
  tell();
}

bool platform_muted() { return muted; }

void platform_volumes(int32_t* effects, int32_t* music) {
  *effects = effects_volume;
  *music = music_volume;
}

void volumes_step(int32_t step) {
  muted = false;
  platform_set_volumes(effects_volume + step, music_volume + step);
}

Volumes volumes_in_force() { return muted ? Volumes{0, 0} : Volumes{effects_volume, music_volume}; }

void volumes_listen(void (*changed)()) { listener = changed; }
