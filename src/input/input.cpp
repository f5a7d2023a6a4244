// The input devices are opened at start-up and released at shutdown. The keyboard and mouse
// records are never read: the game takes its keys from the key state and the window's messages.
// The first attached game controller is read by the platform as keys; one attached later is
// taken, and one removed is let go, at the start of a frame.
#include "input/input.h"

#include <cstring>

#include "platform/input/controller.h"

InputSystem* direct_input = nullptr;
InputDevice* keyboard_device = nullptr;
InputDevice* mouse_device = nullptr;
InputDevice* joystick_device = nullptr;
DeviceGuid joystick_guid = {};

namespace {
constexpr int32_t DEAD_ZONE_UNITS_PER_PERCENT = 100;

struct AxisSettings {
  int32_t x_min, x_max, y_min, y_max, dead_zone;
};

// The settings start-up asked for, kept for a controller attached later.
AxisSettings joystick_axes;
bool joystick_wanted = false;

// Creation, cooperative level, data format, the axes where there are some, and acquisition,
// stopping at the first failure. Under SDL only the creation of a controller can fail.
int32_t open_device(InputDevice** device, InputDeviceKind kind, const uint8_t* guid,
                    const AxisSettings* axes) {
  *device = platform_input_create_device(direct_input, kind, guid);
  if (!*device) return 0;
  InputDevice& d = **device;
  d.cooperative = true;  // non-exclusive, in the background
  d.formatted = true;
  if (axes) {
    d.x_min = axes->x_min;
    d.x_max = axes->x_max;
    d.y_min = axes->y_min;
    d.y_max = axes->y_max;
    d.dead_zone = axes->dead_zone * DEAD_ZONE_UNITS_PER_PERCENT;
  }
  d.acquired = true;
  return 1;
}

void release_device(InputDevice** device) {
  if (!*device) return;
  (*device)->acquired = false;
  platform_input_release_device(*device);
  *device = nullptr;
}
}  // namespace

bool joystick_enum_callback(const uint8_t* guid_instance, void* context) {
  std::memcpy(static_cast<DeviceGuid*>(context)->bytes, guid_instance, sizeof(DeviceGuid));
  return false;
}

int32_t input_init() {
  direct_input = platform_input_open();
  return direct_input ? 1 : 0;
}

int32_t keyboard_init() {
  if (!direct_input) return 0;
  return open_device(&keyboard_device, INPUT_KEYBOARD, nullptr, nullptr);
}

int32_t mouse_init() {
  if (!direct_input) return 0;
  return open_device(&mouse_device, INPUT_MOUSE, nullptr, nullptr);
}

int32_t joystick_init(int32_t x_min, int32_t x_max, int32_t y_min, int32_t y_max,
                      int32_t dead_zone) {
  if (!direct_input) return 0;
  joystick_axes = {x_min, x_max, y_min, y_max, dead_zone};
  joystick_wanted = true;
  joystick_guid = {};
  platform_input_enum_controllers(direct_input, joystick_enum_callback, &joystick_guid);
  return open_device(&joystick_device, INPUT_CONTROLLER, joystick_guid.bytes, &joystick_axes);
}

void input_poll() {
  if (!joystick_wanted || platform_input_attached(joystick_device)) return;
  joystick_release();
  const AxisSettings& a = joystick_axes;
  joystick_init(a.x_min, a.x_max, a.y_min, a.y_max, a.dead_zone);
}

void keyboard_release() { release_device(&keyboard_device); }
void mouse_release() { release_device(&mouse_device); }
void joystick_release() { release_device(&joystick_device); }

void input_shutdown() {
  joystick_wanted = false;
  platform_input_close(direct_input);
  direct_input = nullptr;
}
