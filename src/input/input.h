// Input devices: opened at start-up and released at shutdown. The first game controller plays as
// keys (see platform/controller.h); the keyboard and mouse records are never read.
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
int32_t joystick_init(int32_t x_min, int32_t x_max, int32_t y_min, int32_t y_max,
                      int32_t dead_zone);
// Keeps the first attached controller's identity in *context (a DeviceGuid); false ends the
// enumeration, so later controllers are never looked at.
bool joystick_enum_callback(const uint8_t* guid_instance, void* context);
// At the start of each frame: lets go of a controller that was removed and takes the first one
// attached, with the settings start-up gave joystick_init. Nothing before joystick_init.
void input_poll();
void keyboard_release();
void mouse_release();
void joystick_release();
void input_shutdown();
