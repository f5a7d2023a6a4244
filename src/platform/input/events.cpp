// The one translation of the window system's events into the game's messages and key state. A
// replay takes the game's input from the demo, so there only what stops it counts, while the
// window's own events (an expose, a move) do what they always do.

#include "platform/input/events.h"

#include <SDL.h>

#include <cstdio>

#include "platform/demo/demo.h"
#include "platform/input/controller.h"
#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/os/os.h"
#include "platform/os/signals.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/video/screen.h"
#include "platform/video/window.h"

namespace {
bool is_alt_enter(const SDL_Keysym& key) {
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0 &&
         os_alt_enter_switches_fullscreen();
}

// In a replay *stop is set to why the replay should stop, when the event asks for that.
void translate(const SDL_Event& e, bool replay, const char** stop) {
  switch (e.type) {
    case SDL_QUIT:  // the window's close button or the window manager's close
      if (replay)
        *stop = "stopped: the window was closed";
      else
        queue_push(WM_CLOSE, 0, 0);
      break;
    case SDL_KEYDOWN: {
      if (replay) {
        if (keys_vk_for(e.key.keysym.sym, e.key.keysym.scancode) == VK_ESCAPE)
          *stop = "stopped by Escape";
        break;
      }
      // Alt+Enter is F11's too, whatever F11's keys are, and none of the game's.
      if (is_alt_enter(e.key.keysym)) {
        if (!e.key.repeat) window_toggle_fullscreen();
        break;
      }
      int action = bindings_layer_action(e.key.keysym.sym, e.key.keysym.scancode);
      if (action >= 0) {
        if (!e.key.repeat) window_layer_action(action);
        break;
      }
      int32_t vk = keys_press(e.key.keysym.sym, e.key.keysym.scancode);
      if (vk == 0) break;
      queue_push(WM_KEYDOWN, static_cast<uint32_t>(vk), key_message_lparam(e.key.repeat, false));
      break;
    }
    case SDL_KEYUP: {
      if (replay || bindings_layer_action(e.key.keysym.sym, e.key.keysym.scancode) >= 0) break;
      int32_t vk = keys_release(e.key.keysym.sym, e.key.keysym.scancode);
      if (vk != 0) queue_push(WM_KEYUP, static_cast<uint32_t>(vk), key_message_lparam(true, true));
      break;
    }
    case SDL_WINDOWEVENT:
      // SDL's X11 driver already drops a focus-out undone at once. A replay has the recorded one.
      // A window hidden or minimized (a page's tab left, say) is not being played either.
      if ((e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
           e.window.event == SDL_WINDOWEVENT_HIDDEN ||
           e.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
          !replay)
        queue_push(WM_KILLFOCUS, 0, 0);
      // What the window showed is gone, or no longer where it was.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        screen_show_all();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: screen_show_all(); break;
    default:
      if (!replay) controller_event(e);
      break;
  }
}
}  // namespace

void events_poll() {
  if (platform_mode() == PLATFORM_SCRIPTED) {
    // No window here: only the test's controllers send events.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) controller_event(e);
    return;
  }
  const bool replay = demo_replaying();
  // A signal to end closes the window, as the system's session end would; before there is a
  // window it waits for one.
  if (!replay && window_sdl() == nullptr) return;
  const char* stop = nullptr;
  char by_signal[80];
  if (const char* signal = signals_take()) {
    if (replay) {
      std::snprintf(by_signal, sizeof by_signal, "stopped by %s", signal);
      stop = by_signal;
    } else {
      queue_push(WM_CLOSE, 0, 0);
    }
  }
  if (window_sdl() != nullptr) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, replay, &stop);
    // Read after every look rather than at its move and size events: the window manager's frame
    // comes without one.
    window_remember_place();
  }
  if (stop) demo_stop(stop);
}

void script_keyboard(int32_t key_code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = key_code;
  e.key.keysym.scancode = SDL_GetScancodeFromName(SDL_GetKeyName(key_code));
  translate(e, false, nullptr);
}
