// The sound libraries' own lines: kept off the terminal, where a player would take them for the
// game's, unless the debugging variable asks for them.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include "platform/audio/mixer.h"

namespace {
// ALSA's error handler, as libasound declares it; the library is SDL's, loaded when SDL's audio
// starts, so it is reached the same way rather than linked.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);
constexpr const char* ALSA_LIBRARY = "libasound.so.2";

void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}

// FluidSynth's, which SDL_mixer brings, and GLib's, through which the synthesizer's soundfont
// reader (libinstpatch) complains; both are linked, so weak references reach them.
using FluidLog = void (*)(int level, const char* message, void* data);
extern "C" __attribute__((weak)) FluidLog fluid_set_log_function(int level, FluidLog log,
                                                                 void* data);
using GlibLog = void (*)(const char* domain, int level, const char* message, void* data);
extern "C" __attribute__((weak)) GlibLog g_log_set_default_handler(GlibLog log, void* data);
constexpr int FLUID_ERROR = 1;  // its levels: panic, error, warning, information, debugging
constexpr int FLUID_LEVELS = 5;

// The synthesizer says what it finds wrong once more each time a song restarts: its first error
// is kept for the game to say once, and the rest dropped.
std::mutex error_lock;
std::string first_error;

void keep_first_error(int, const char* message, void*) {
  const std::lock_guard<std::mutex> hold(error_lock);
  if (first_error.empty()) first_error = message;
}
void fluid_says_nothing(int, const char*, void*) {}
void glib_says_nothing(const char*, int, const char*, void*) {}

void quiet_synthesizer() {
  if (fluid_set_log_function) {
    for (int level = 0; level < FLUID_LEVELS; ++level)
      fluid_set_log_function(level, level <= FLUID_ERROR ? keep_first_error : fluid_says_nothing,
                             nullptr);
  }
  if (g_log_set_default_handler) g_log_set_default_handler(glib_says_nothing, nullptr);
}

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
  if (!shown) quiet_synthesizer();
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

std::string audio_take_synthesizer_error() {
  const std::lock_guard<std::mutex> hold(error_lock);
  return std::exchange(first_error, std::string());
}
