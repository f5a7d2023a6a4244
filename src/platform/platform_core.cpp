// Bringing the layer up and down, its mode and its last error.
#include <cstdarg>

#include "platform/internal.h"
#include "platform/surface.h"

namespace {
PlatformMode current_mode = PLATFORM_SCRIPTED;
bool sdl_started = false;
char last_error[512];
}  // namespace

void platform_set_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(last_error, sizeof last_error, format, args);
  va_end(args);
}

const char* platform_error() { return last_error; }

PlatformMode platform_mode() { return current_mode; }

void platform_poll_events() {
  if (current_mode == PLATFORM_REAL)
    window_poll_events();
  else
    controller_poll_events();
}

bool platform_init(PlatformMode mode) {
  platform_shutdown();
  current_mode = mode;
  if (mode == PLATFORM_REAL) {
    signals_start();
    // Video comes up with the window, which must name its X11 class first.
    if (SDL_Init(SDL_INIT_EVENTS) != 0) {
      platform_set_error("cannot start SDL: %s", SDL_GetError());
      return false;
    }
    sdl_started = true;
  }
  return true;
}

void platform_shutdown() {
  demo_reset();
  screen_close();
  window_reset();
  queue_reset();
  keys_reset();
  ticks_reset();
  script_reset();
  files_reset();
  controller_reset();
  last_error[0] = '\0';
  if (sdl_started) {
    SDL_Quit();
    sdl_started = false;
  }
}
