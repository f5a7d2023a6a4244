// Scripted mode: the test sets the keys, the tick and the calendar time, and counts what is shown.
#include "platform/script/script.h"

#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/platform.h"

namespace {
// A scripted run lives in these few variables: the test sets them and the layer reads them back.
// The ticks and the calendar stand still between settings, so a test decides exactly how much time
// passes. Key presses are also passed on as they happen.
constexpr int NEVER_FAIL = -1;

bool keys[PLATFORM_KEY_COUNT];
uint32_t ticks = 0;
int64_t seconds = 0;
int surfaces_left = NEVER_FAIL;
int presents = 0;

bool valid_key(int32_t vk) { return vk >= 0 && vk < PLATFORM_KEY_COUNT; }
}  // namespace

void script_reset() {
  script_release_all_keys();
  ticks = 0;
  seconds = 0;
  surfaces_left = NEVER_FAIL;
  presents = 0;
}

void script_set_key(int32_t vk, bool down) {
  if (!valid_key(vk)) return;
  // Only the step from up to down is reported, so setting a held key down again adds no second
  // press.
  if (down && !keys[vk]) keys_went_down(vk);
  keys[vk] = down;
}

void script_release_all_keys() {
  for (bool& k : keys) k = false;
}

bool script_key(int32_t vk) { return valid_key(vk) && keys[vk]; }

void script_set_ticks(uint32_t t) { ticks = t; }
uint32_t script_ticks() { return ticks; }

void script_set_time(int64_t s) { seconds = s; }
int64_t script_time() { return seconds; }

// With n at 2, two creations succeed as the count falls to 0, and the later ones fail until a
// reset or a new setting.
void script_fail_surfaces_after(int n) { surfaces_left = n < 0 ? NEVER_FAIL : n; }

bool script_surface_allowed() {
  if (platform_mode() != PLATFORM_SCRIPTED || surfaces_left == NEVER_FAIL) return true;
  if (surfaces_left == 0) return false;
  --surfaces_left;
  return true;
}

void script_count_present() { ++presents; }
int script_present_count() { return presents; }

int script_pending_messages() { return queue_pending(); }
