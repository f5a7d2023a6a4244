// Bringing up SDL's video on a display that shows the game, and saying why there is none.
#include <cstdlib>
#include <string>

#include "platform/internal.h"

namespace {
// An X server that resets when its last client leaves refuses connections for a moment.
constexpr uint32_t RECONNECT_PAUSE_MS = 500;

bool env_set(const char* name) {
  const char* value = getenv(name);
  return value != nullptr && value[0] != '\0';
}

// Unless SDL_VIDEODRIVER says otherwise, only the drivers that can show the game here: SDL's last
// fallbacks show nothing, and its Wayland driver, where no desktop login made a runtime folder,
// prints a complaint of its own before ours.
void choose_drivers() {
  std::string drivers;
  if (env_set("DISPLAY")) drivers += "x11,";
  if (env_set("WAYLAND_DISPLAY") || env_set("XDG_RUNTIME_DIR")) drivers += "wayland,";
  drivers += "kmsdrm";
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_DEFAULT);
}

void report_no_display() {
  const char* display = getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0')
    platform_set_error("no display: DISPLAY is not set (%s)", SDL_GetError());
  else
    platform_set_error("no X server answers at %s, the display that DISPLAY names", display);
}
}  // namespace

bool video_start() {
  choose_drivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  if (env_set("DISPLAY")) {
    SDL_Delay(RECONNECT_PAUSE_MS);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  }
  report_no_display();
  return false;
}
