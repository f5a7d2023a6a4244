// The keyboard as the game reads it: Win32's virtual-key codes, and a snapshot of the keys down
// taken once a frame.
#pragma once

#include <cstdint>

// The virtual-key codes, with the values the game is written for.
enum : int32_t {
  VK_BACK = 8,
  VK_TAB = 9,
  VK_RETURN = 13,
  VK_SHIFT = 16,
  VK_CONTROL = 17,
  VK_MENU = 18,  // Alt
  VK_PAUSE = 19,
  VK_CAPITAL = 20,
  VK_ESCAPE = 27,
  VK_SPACE = 32,
  VK_PRIOR = 33,
  VK_NEXT = 34,
  VK_END = 35,
  VK_HOME = 36,
  VK_LEFT = 37,
  VK_UP = 38,
  VK_RIGHT = 39,
  VK_DOWN = 40,
  VK_SNAPSHOT = 44,  // Print Screen
  VK_INSERT = 45,
  VK_DELETE = 46,
  // '0'..'9' are 48..57 and 'A'..'Z' are 65..90, as their characters.
  VK_LWIN = 91,
  VK_RWIN = 92,
  VK_APPS = 93,
  VK_NUMPAD0 = 96,  // through VK_NUMPAD9 = 105
  VK_MULTIPLY = 106,
  VK_ADD = 107,
  VK_SUBTRACT = 109,
  VK_DECIMAL = 110,
  VK_DIVIDE = 111,
  VK_F1 = 112,  // through VK_F12 = 123
  VK_F2 = 113,
  VK_F11 = 122,
  VK_F12 = 123,
  VK_NUMLOCK = 144,
  VK_SCROLL = 145,
  VK_OEM_1 = 186,  // ;
  VK_OEM_PLUS = 187,
  VK_OEM_COMMA = 188,
  VK_OEM_MINUS = 189,
  VK_OEM_PERIOD = 190,
  VK_OEM_2 = 191,    // /
  VK_OEM_3 = 192,    // `
  VK_OEM_4 = 219,    // [
  VK_OEM_5 = 220,    // backslash
  VK_OEM_6 = 221,    // ]
  VK_OEM_7 = 222,    // '
  VK_OEM_102 = 226,  // the extra key beside left Shift on European keyboards
};

constexpr int PLATFORM_KEY_COUNT = 256;

// Takes the snapshot of the keys for this frame (real mode: after taking the pending events).
// Called once at the start of every frame.
void platform_sample_keys();
// Whether virtual key vk is down in this frame's snapshot: held when it was taken, or gone down
// since the one before (a tap shorter than a frame counts for one frame).
bool platform_key_down(int32_t vk);

// For the layer's own services: every key up, and the held state that the keyboard, the
// controller and the script share.
void keys_reset();
bool keys_held(int32_t vk);
// Marks a key as gone down since the last sample (the keyboard's presses and the script's).
void keys_went_down(int32_t vk);
// One more or one fewer holder of a virtual key (a scancode, a controller's button).
void keys_hold(int32_t vk);
void keys_let_go(int32_t vk);
// A key message's lParam, as Win32 makes it.
int32_t key_message_lparam(bool was_down, bool going_up);
