// What the page's touch controls call (packaging/web/touch.js): the first key the player's
// settings bind to an action, pressed or released as on the keyboard, so that a control does what
// the player's own key does.
#include <SDL.h>

#include "platform/input/bindings.h"

extern "C" void mw_press_action(int action, int down) {
  if (action < 0 || action >= ACTION_COUNT || platform_bindings().keys[action].empty()) return;
  const auto key = static_cast<SDL_Keycode>(platform_bindings().keys[action][0]);
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&e);
}
