// What the page's touch controls call (packaging/web/touch.js): the actions' names as the settings
// spell them, and an action pressed or released as the player's first key for it, so that a
// control does what the player's own key does. Plain numbers and C strings: a call from the page
// must not start anything the page would have to wait for.
#include <iterator>

#include "platform/input/bindings.h"

extern "C" {
// Null past the last action.
const char* mw_action_name(int action) {
  return action >= 0 && action < int(std::size(ACTION_NAMES)) ? ACTION_NAMES[action] : nullptr;
}

void mw_press_action(int action, int down) { bindings_press_action(action, down != 0); }
}
