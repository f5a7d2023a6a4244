// Input devices over SDL. Only a game controller is a real device here; the keyboard and the
// mouse need nothing opened, so their records only keep the state the game gives them.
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

// Scripted mode: attach a virtual game controller; how many controllers are open now.
bool script_attach_controller();
int script_open_controllers();
