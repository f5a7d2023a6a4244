// The sound libraries' own lines: kept off the terminal, where a player would take them for the
// game's, unless the debugging variable asks for them.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "platform/audio.h"

namespace {
// ALSA's error handler, as libasound declares it; the library is SDL's, loaded when SDL's audio
// starts, so it is reached the same way rather than linked.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);
constexpr const char* ALSA_LIBRARY = "libasound.so.2";

void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}

// Stays loaded, so that the handler set in it outlives SDL's own loads and unloads of it.
void* alsa = nullptr;
}  // namespace

bool audio_debug_shown() {
  const char* value = std::getenv(AUDIO_DEBUG_VARIABLE);
  return value && std::strcmp(value, "1") == 0;
}

void audio_quiet_libraries() {
  const bool shown = audio_debug_shown();
  SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO,
                     shown ? SDL_LOG_PRIORITY_VERBOSE : SDL_LOG_PRIORITY_CRITICAL);
  // Without a sound card ALSA alone writes eight lines of its configuration's errors.
  if (!alsa) alsa = SDL_LoadObject(ALSA_LIBRARY);
  if (!alsa) {
    SDL_ClearError();  // a system without ALSA has nothing to quiet
    return;
  }
  auto set_handler =
      reinterpret_cast<AlsaSetErrorHandler>(SDL_LoadFunction(alsa, "snd_lib_error_set_handler"));
  // Null puts ALSA's own handler back, which writes to stderr.
  if (set_handler) set_handler(shown ? nullptr : alsa_says_nothing);
}
