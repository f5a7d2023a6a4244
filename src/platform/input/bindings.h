// What the player's keys and controller buttons do.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "platform/input/keys.h"

// What the player's keys and controller buttons do (the defaults until others are set). A bound
// key goes down as the key the game reads for its action, and a key the game reads but that is
// bound to nothing goes down as VK_UNBOUND (it is still a key). The full-screen and mute keys are
// taken by this layer and do nothing else, as are the keys that change the volume.
enum KeyAction {
  ACTION_UP,
  ACTION_DOWN,
  ACTION_LEFT,
  ACTION_RIGHT,
  ACTION_STOP,
  ACTION_LEAVE,
  ACTION_PAUSE,
  ACTION_CONFIRM,
  ACTION_FULLSCREEN,  // this and the ones after it are the layer's own
  ACTION_MUTE,
  ACTION_QUIETER,
  ACTION_LOUDER,
  ACTION_COUNT
};
// The actions' names, as the settings and --keys spell them, in the enumeration's order.
constexpr const char* ACTION_NAMES[] = {
    "up",    "down",    "left",       "right", "stop",    "leave",
    "pause", "confirm", "fullscreen", "mute",  "quieter", "louder",
};
static_assert(std::size(ACTION_NAMES) == ACTION_COUNT,
              "every action needs its name in ACTION_NAMES");

// The virtual keys the game reads for each of its own actions (those before ACTION_FULLSCREEN);
// a key bound to the action that is one of them stays itself (F1 still pauses as F1), any other
// goes down as the first.
constexpr int GAME_KEYS_MAX = 4;
constexpr int32_t GAME_KEYS[][GAME_KEYS_MAX] = {
    {VK_UP},
    {VK_DOWN},
    {VK_LEFT},
    {VK_RIGHT},
    {VK_CONTROL},
    {VK_F2, 'Q'},
    {'P', VK_F1, VK_ESCAPE, VK_PAUSE},
    {VK_RETURN},
};
static_assert(std::size(GAME_KEYS) == ACTION_FULLSCREEN, "every game action needs its keys");
// Whether the game reads virtual key vk for the action.
constexpr bool game_key_of(KeyAction action, int32_t vk) {
  if (vk == 0 || action >= ACTION_FULLSCREEN) return false;
  for (int32_t key : GAME_KEYS[action])
    if (key == vk) return true;
  return false;
}

constexpr int32_t VK_UNBOUND = 255;
using ActionInputs = std::array<std::vector<int32_t>, ACTION_COUNT>;
struct KeyBindings {
  ActionInputs keys;     // SDL key codes
  ActionInputs buttons;  // controller buttons (ControllerButton)
};
void platform_set_bindings(const KeyBindings& bindings);
// Key codes and controller buttons by SDL's names, case ignored ("Left", "Keypad 8", "W";
// "a", "dpup", "start"): -1 for a name SDL does not know. And back, in SDL's own spelling.
int32_t platform_key_code(const char* name);
std::string platform_key_name(int32_t code);
int32_t platform_button_code(const char* name);
std::string platform_button_name(int32_t button);
// The bindings in force before any are set: the keys the game has always read (the arrows, Ctrl,
// F2 or Q, P, F1, Escape or Pause, Enter), W, A, S and D beside the arrows, F11, M, and minus and
// equals (or the keypad's) for the volume. Where the system keeps Ctrl with letters for itself (a
// browser), Space and Shift stop the hero in place of Ctrl.
KeyBindings platform_default_bindings();

// For the layer's own services: whether an action is the layer's own, the action of a controller
// button (-1: none), and the virtual key an action goes down as.
bool bindings_is_layer_action(int action);
int bindings_button_action(int button);
int32_t bindings_action_vk(int action);
// Presses or releases the first key bound to an action, through the window system's queue as the
// keyboard's own would come (nothing when it has none): the page's touch controls (os/page_web).
void bindings_press_action(int action, bool down);
