// Virtual-key codes for SDL's keys, the held state of every virtual key, and the snapshot of the
// keys that each frame reads.
#include "platform/input/keys.h"

#include "platform/demo/demo.h"
#include "platform/input/events.h"
#include "platform/input/keyboard.h"
#include "platform/input/messages.h"
#include "platform/platform.h"
#include "platform/script/script.h"

namespace {
struct KeyName {
  SDL_Keycode sym;
  int32_t vk;
};

constexpr KeyName named_keys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD0 + 1},
    {SDLK_KP_2, VK_NUMPAD0 + 2},
    {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4},
    {SDLK_KP_5, VK_NUMPAD0 + 5},
    {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7},
    {SDLK_KP_8, VK_NUMPAD0 + 8},
    {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
    {SDLK_LESS, VK_OEM_102},
};

// The punctuation keys by their place, with the codes a US layout gives them there.
struct KeyPlace {
  SDL_Scancode scancode;
  int32_t vk;
};

constexpr KeyPlace punctuation_places[] = {
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD},
    {SDL_SCANCODE_SLASH, VK_OEM_2},
    {SDL_SCANCODE_GRAVE, VK_OEM_3},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102},
};

constexpr int F_KEYS = 12;

// Per scancode, the virtual key it went down as (0 when it is up), so that a release matches its
// press; per virtual key, how many scancodes hold it (both Ctrl keys are one virtual key).
int32_t scancode_vk[SDL_NUM_SCANCODES];
uint8_t vk_held[PLATFORM_KEY_COUNT];
// A press shorter than a frame must still count, so a key that went down since the last sample
// reads as down in the next snapshot even when it is up again by then.
bool went_down[PLATFORM_KEY_COUNT];
bool snapshot[PLATFORM_KEY_COUNT];

bool valid_vk(int32_t vk) { return vk > 0 && vk < PLATFORM_KEY_COUNT; }

bool in_range(SDL_Scancode scancode) { return scancode >= 0 && scancode < SDL_NUM_SCANCODES; }
}  // namespace

int32_t keys_vk_for(SDL_Keycode sym, SDL_Scancode scancode) {
  if (sym >= SDLK_a && sym <= SDLK_z) return 'A' + (sym - SDLK_a);
  if (sym >= SDLK_0 && sym <= SDLK_9) return '0' + (sym - SDLK_0);
  if (sym >= SDLK_F1 && sym < SDLK_F1 + F_KEYS) return VK_F1 + (sym - SDLK_F1);
  for (const KeyName& k : named_keys)
    if (k.sym == sym) return k.vk;
  // Layouts without Latin letters still have letter and digit keys, and a layout's own
  // characters sit on the punctuation keys: take them by position.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return 'A' + (scancode - SDL_SCANCODE_A);
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  for (const KeyPlace& k : punctuation_places)
    if (k.scancode == scancode) return k.vk;
  return 0;
}

void keys_reset() {
  for (int32_t& vk : scancode_vk) vk = 0;
  for (uint8_t& n : vk_held) n = 0;
  for (bool& d : went_down) d = false;
  for (bool& d : snapshot) d = false;
}

void keys_went_down(int32_t vk) {
  if (valid_vk(vk)) went_down[vk] = true;
}

void keys_hold(int32_t vk) {
  if (valid_vk(vk) && vk_held[vk]++ == 0) keys_went_down(vk);
}

void keys_let_go(int32_t vk) {
  if (valid_vk(vk) && vk_held[vk] > 0) --vk_held[vk];
}

// Win32's key-message lParam: repeat count 1, bit 30 the previous state, bit 31 the transition.
int32_t key_message_lparam(bool was_down, bool going_up) {
  constexpr uint32_t REPEAT_ONE = 1;
  return static_cast<int32_t>(REPEAT_ONE | (was_down ? KEY_WAS_DOWN : 0) |
                              (going_up ? KEY_GOING_UP : 0));
}

int32_t keys_press(SDL_Keycode sym, SDL_Scancode scancode) {
  int32_t vk = bindings_key_vk(sym, scancode);
  if (vk != 0 && in_range(scancode) && scancode_vk[scancode] == 0) {
    scancode_vk[scancode] = vk;
    keys_hold(vk);
  }
  return vk;
}

int32_t keys_release(SDL_Keycode sym, SDL_Scancode scancode) {
  if (!in_range(scancode) || scancode_vk[scancode] == 0) return bindings_key_vk(sym, scancode);
  int32_t vk = scancode_vk[scancode];
  scancode_vk[scancode] = 0;
  keys_let_go(vk);
  return vk;
}

bool keys_held(int32_t vk) { return valid_vk(vk) && vk_held[vk] > 0; }

void platform_sample_keys() {
  bool scripted = platform_mode() == PLATFORM_SCRIPTED;
  if (!demo_replaying()) events_poll();
  for (int32_t vk = 0; vk < PLATFORM_KEY_COUNT; ++vk) {
    snapshot[vk] = went_down[vk] || keys_held(vk) || (scripted && script_key(vk));
    went_down[vk] = false;
  }
  demo_keys(snapshot);
}

bool platform_key_down(int32_t vk) { return valid_vk(vk) && snapshot[vk]; }
