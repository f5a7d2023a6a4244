// Bringing the layer up and down, its mode and its last error.
#include "platform/platform.h"

#include <SDL.h>

#include <cstdarg>

#include "platform/demo/demo.h"
#include "platform/files/files.h"
#include "platform/input/controller.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/os/signals.h"
#include "platform/script/script.h"
#include "platform/time/clock.h"
#include "platform/video/screen.h"
#include "platform/video/window.h"

namespace {
// Every start begins with a full shutdown, so a second platform_init sets out from the same empty
// state as the first. Real mode then takes the signals and starts SDL; scripted mode needs
// neither. One static buffer holds the last error, filled by the services and read back by the
// game.
PlatformMode current_mode = PLATFORM_SCRIPTED;
bool sdl_started = false;
char last_error[512];
}  // namespace

// Text past 511 characters is cut off, and the buffer still ends in a null.
void platform_set_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(last_error, sizeof last_error, format, args);
  va_end(args);
}

// This points into the static buffer, so the next error or a shutdown changes the text the caller
// holds.
const char* platform_error() { return last_error; }

PlatformMode platform_mode() { return current_mode; }

bool platform_init(PlatformMode mode) {
  platform_shutdown();
  current_mode = mode;
  if (mode == PLATFORM_REAL) {
    // This goes before SDL_Init because the hint against SDL's own signal handlers must be set by
    // then.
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
  // The flag keeps SDL_Quit away from scripted runs and from a start that failed.
  if (sdl_started) {
    SDL_Quit();
    sdl_started = false;
  }
}
