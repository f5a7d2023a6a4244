// Input devices: opened at start-up and released at shutdown; the game never reads them.
#pragma once

#include <cstdint>

struct InputSystem;  // platform side
struct InputDevice;

struct DeviceGuid {
  uint8_t bytes[16];
};

extern InputSystem* direct_input;
extern InputDevice* keyboard_device;
extern InputDevice* mouse_device;
extern InputDevice* joystick_device;
extern DeviceGuid joystick_guid;

int32_t input_init();
int32_t keyboard_init();
int32_t mouse_init();
int32_t joystick_init(int32_t x_min, int32_t x_max, int32_t y_min, int32_t y_max, int32_t dead_zone);
// Keeps the first attached controller's identity in *context (a DeviceGuid); false ends the
// enumeration, so later controllers are never looked at.
bool joystick_enum_callback(const uint8_t* guid_instance, void* context);
void keyboard_release();
void mouse_release();
void joystick_release();
void input_shutdown();
