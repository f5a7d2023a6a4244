// Input devices over SDL. Only a game controller is a real device here; the keyboard and the
// mouse need nothing opened, so their records only keep the state the game gives them.
//
// The one controller record that is open is read: its buttons, D-pad and left stick go down and
// up as virtual keys, with the key messages a keyboard sends, so the game cannot tell them from
// keys. Up to the left stick's dead zone, set on the record, the stick is centred.
#pragma once

#include <cstdint>

constexpr int DEVICE_GUID_SIZE = 16;

enum InputDeviceKind { INPUT_KEYBOARD, INPUT_MOUSE, INPUT_CONTROLLER };

struct InputSystem {
  bool controllers_up;  // SDL's game-controller support was brought up for this system
};

struct InputDevice {
  InputDeviceKind kind;
  void* controller;  // the open controller, for INPUT_CONTROLLER
  bool cooperative, formatted, acquired;
  int32_t x_min, x_max, y_min, y_max;
  int32_t dead_zone;  // hundredths of a per cent
};

// A controller's buttons and axes, numbered as SDL numbers them.
enum ControllerButton {
  PAD_A,
  PAD_B,
  PAD_X,
  PAD_Y,
  PAD_BACK,
  PAD_GUIDE,
  PAD_START,
  PAD_LEFT_STICK,
  PAD_RIGHT_STICK,
  PAD_LEFT_SHOULDER,
  PAD_RIGHT_SHOULDER,
  PAD_UP,
  PAD_DOWN,
  PAD_LEFT,
  PAD_RIGHT,
  PAD_BUTTON_COUNT
};
enum ControllerAxis {
  PAD_LEFT_X,
  PAD_LEFT_Y,
  PAD_RIGHT_X,
  PAD_RIGHT_Y,
  PAD_TRIGGER_LEFT,
  PAD_TRIGGER_RIGHT,
  PAD_AXIS_COUNT
};

// Null when SDL's game-controller support cannot start.
InputSystem* platform_input_open();
void platform_input_close(InputSystem* system);

// Calls back with the instance identity of each attached game controller, in SDL's order, until
// the callback returns false. In scripted mode only controllers attached by the test count, so
// that a controller on the machine running the tests changes nothing.
using ControllerEnumCallback = bool (*)(const uint8_t* guid, void* context);
void platform_input_enum_controllers(InputSystem* system, ControllerEnumCallback callback,
                                     void* context);

// A keyboard or mouse record, or the controller whose identity is guid (null when none is
// attached with it, or when system is null).
InputDevice* platform_input_create_device(InputSystem* system, InputDeviceKind kind,
                                          const uint8_t* guid);
void platform_input_release_device(InputDevice* device);
// False once the controller behind the record has been removed.
bool platform_input_attached(const InputDevice* device);

// For the layer's own services: the read controller's events become keys and key messages.
union SDL_Event;
void controller_event(const SDL_Event& e);
void controller_reset();
