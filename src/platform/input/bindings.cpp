// What the player's keys and controller buttons do. The game reads fixed virtual keys; a bound key
// goes down as the one its action is read by, so that the game never learns of the bindings and a
// recorded demo holds what the game read, whatever the keys were.
#include "platform/input/bindings.h"

#include <SDL.h>

#include "platform/input/controller.h"
#include "platform/input/keyboard.h"
#include "platform/input/keys.h"
#include "platform/os/os.h"

namespace {
KeyBindings bindings = platform_default_bindings();
// Per virtual key, the action its key is bound to (-1 none), for keys known only by their place
// on the keyboard (a layout's own letters); and whether the game reads that virtual key at all.
int natural_action[PLATFORM_KEY_COUNT];
bool read_by_game[PLATFORM_KEY_COUNT];
int button_action[PAD_BUTTON_COUNT];

int32_t natural_vk(int32_t code) {
  return keys_vk_for(code, SDL_GetScancodeFromKey(static_cast<SDL_Keycode>(code)));
}

void index_bindings() {
  for (int& a : natural_action) a = -1;
  for (bool& r : read_by_game) r = false;
  for (int& a : button_action) a = -1;
  for (int action = 0; action < ACTION_COUNT; ++action) {
    if (!bindings_is_layer_action(action))
      for (int32_t vk : GAME_KEYS[action])
        if (vk != 0) read_by_game[vk] = true;
    for (int32_t code : bindings.keys[action]) {
      int32_t vk = natural_vk(code);
      if (vk > 0 && vk < PLATFORM_KEY_COUNT && natural_action[vk] < 0) natural_action[vk] = action;
    }
    for (int32_t button : bindings.buttons[action])
      if (button >= 0 && button < PAD_BUTTON_COUNT) button_action[button] = action;
  }
}

bool indexed = (index_bindings(), true);

int action_of(SDL_Keycode sym, SDL_Scancode scancode) {
  for (int action = 0; action < ACTION_COUNT; ++action)
    for (int32_t code : bindings.keys[action])
      if (code == sym) return action;
  // A letter or digit key of a layout without Latin letters is taken by its place, as the game
  // takes it; a layout's own punctuation binds nothing it does not name.
  if (keys_vk_for(sym, SDL_SCANCODE_UNKNOWN) != 0) return -1;
  const int32_t vk = keys_vk_for(sym, scancode);
  const bool letter_or_digit = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
  return letter_or_digit ? natural_action[vk] : -1;
}

int32_t vk_for_action(int action, int32_t natural) {
  return game_key_of(KeyAction(action), natural) ? natural : GAME_KEYS[action][0];
}
}  // namespace

KeyBindings platform_default_bindings() {
  KeyBindings b;
  b.keys[ACTION_UP] = {SDLK_UP, SDLK_w};
  b.keys[ACTION_DOWN] = {SDLK_DOWN, SDLK_s};
  b.keys[ACTION_LEFT] = {SDLK_LEFT, SDLK_a};
  b.keys[ACTION_RIGHT] = {SDLK_RIGHT, SDLK_d};
  if (os_ctrl_letters_taken())
    b.keys[ACTION_STOP] = {SDLK_SPACE, SDLK_LSHIFT, SDLK_RSHIFT};
  else
    b.keys[ACTION_STOP] = {SDLK_LCTRL, SDLK_RCTRL};
  b.keys[ACTION_LEAVE] = {SDLK_F2, SDLK_q};
  b.keys[ACTION_PAUSE] = {SDLK_p, SDLK_F1, SDLK_ESCAPE, SDLK_PAUSE};
  b.keys[ACTION_CONFIRM] = {SDLK_RETURN, SDLK_KP_ENTER};
  b.keys[ACTION_FULLSCREEN] = {SDLK_F11};
  b.keys[ACTION_MUTE] = {SDLK_m};
  b.keys[ACTION_QUIETER] = {SDLK_MINUS, SDLK_KP_MINUS};
  b.keys[ACTION_LOUDER] = {SDLK_EQUALS, SDLK_KP_PLUS};
  b.buttons[ACTION_UP] = {PAD_UP};
  b.buttons[ACTION_DOWN] = {PAD_DOWN};
  b.buttons[ACTION_LEFT] = {PAD_LEFT};
  b.buttons[ACTION_RIGHT] = {PAD_RIGHT};
  b.buttons[ACTION_STOP] = {PAD_X, PAD_LEFT_SHOULDER, PAD_RIGHT_SHOULDER};
  b.buttons[ACTION_LEAVE] = {PAD_B};
  b.buttons[ACTION_PAUSE] = {PAD_START};
  b.buttons[ACTION_CONFIRM] = {PAD_A};
  return b;
}

void platform_set_bindings(const KeyBindings& b) {
  bindings = b;
  index_bindings();
}

bool bindings_is_layer_action(int action) { return action >= ACTION_FULLSCREEN; }

int bindings_layer_action(SDL_Keycode sym, SDL_Scancode scancode) {
  int action = action_of(sym, scancode);
  return bindings_is_layer_action(action) ? action : -1;
}

bool bindings_key_bound(SDL_Keycode sym, SDL_Scancode scancode) {
  return action_of(sym, scancode) >= 0;
}

int32_t bindings_key_vk(SDL_Keycode sym, SDL_Scancode scancode) {
  int32_t natural = keys_vk_for(sym, scancode);
  int action = action_of(sym, scancode);
  if (action >= 0) return bindings_is_layer_action(action) ? 0 : vk_for_action(action, natural);
  return natural > 0 && natural < PLATFORM_KEY_COUNT && read_by_game[natural] ? VK_UNBOUND
                                                                              : natural;
}

int bindings_button_action(int button) {
  return button >= 0 && button < PAD_BUTTON_COUNT ? button_action[button] : -1;
}

void bindings_press_action(int action, bool down) {
  if (action < 0 || action >= ACTION_COUNT || bindings.keys[action].empty()) return;
  const auto key = static_cast<SDL_Keycode>(bindings.keys[action][0]);
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = key;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&e);
}

int32_t bindings_action_vk(int action) {
  return action >= 0 && action < ACTION_FULLSCREEN ? GAME_KEYS[action][0] : 0;
}

int32_t platform_key_code(const char* name) {
  SDL_Keycode code = SDL_GetKeyFromName(name);
  return code == SDLK_UNKNOWN ? -1 : code;
}

std::string platform_key_name(int32_t code) {
  return SDL_GetKeyName(static_cast<SDL_Keycode>(code));
}

int32_t platform_button_code(const char* name) {
  SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name);
  const int32_t button = b;
  return button >= 0 && button < PAD_BUTTON_COUNT ? button : -1;
}

std::string platform_button_name(int32_t button) {
  const char* name =
      SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
  return name ? name : "";
}
