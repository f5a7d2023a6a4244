// What the player's keys and controller buttons do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
constexpr int32_t VK_UNBOUND = 255;
using ActionInputs = std::array<std::vector<int32_t>, ACTION_COUNT>;
struct KeyBindings {
  ActionInputs keys;     // SDL key codes
  ActionInputs buttons;  // controller buttons (ControllerButton)
};
void platform_set_bindings(const KeyBindings& bindings);
const KeyBindings& platform_bindings();
// Key codes and controller buttons by SDL's names, case ignored ("Left", "Keypad 8", "W";
// "a", "dpup", "start"): -1 for a name SDL does not know. And back, in SDL's own spelling.
int32_t platform_key_code(const char* name);
std::string platform_key_name(int32_t code);
int32_t platform_button_code(const char* name);
std::string platform_button_name(int32_t button);
// The bindings in force before any are set: the keys the game has always read (the arrows, Ctrl,
// F2 or Q, P, F1, Escape or Pause, Enter), W, A, S and D beside the arrows, F11, M, and minus and
// equals (or the keypad's) for the volume.
KeyBindings platform_default_bindings();

// For the layer's own services: whether an action is the layer's own, the action of a controller
// button (-1: none), and the virtual key an action goes down as.
bool bindings_is_layer_action(int action);
int bindings_button_action(int button);
int32_t bindings_action_vk(int action);
