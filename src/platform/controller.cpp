/*
 * Lists SDL's game controllers and opens them as device records. A device's index can change as
 * others come and go, so the list hands out identities made from instance ids, and creating a
 * device walks SDL's devices again to find the match. Both apply the same filter, so a controller
 * left out of the list cannot be opened either.
 */
#include "platform/controller.h"

#include <SDL.h>

#include <cstring>

#include "platform/platform.h"

namespace {
constexpr int VIRTUAL_AXES = 6, VIRTUAL_BUTTONS = 15, VIRTUAL_HATS = 1;
int open_controllers = 0;

// A controller's identity is its SDL instance id plus one, so that all zero means none.
void guid_for_instance(SDL_JoystickID id, uint8_t* guid) {
  // Only the first four bytes are filled, and identities are compared over all sixteen, so the
  // rest must be zero. Instance 0 is stored as 1; SDL's -1 for an invalid index becomes 0, the
  // none.
  std::memset(guid, 0, DEVICE_GUID_SIZE);
  uint32_t stored = static_cast<uint32_t>(id) + 1;
  std::memcpy(guid, &stored, sizeof stored);
}

bool counts(int index) {
  return SDL_IsGameController(index) &&
         (platform_mode() != PLATFORM_SCRIPTED || SDL_JoystickIsVirtual(index));
}
}  // namespace

InputSystem* platform_input_open() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
  return new InputSystem{true};
}

void platform_input_close(InputSystem* system) {
  if (!system) return;
  if (system->controllers_up) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  delete system;
}

void platform_input_enum_controllers(InputSystem* system, ControllerEnumCallback callback,
                                     void* context) {
  if (!system) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!counts(i)) continue;
    uint8_t guid[DEVICE_GUID_SIZE];
    guid_for_instance(SDL_JoystickGetDeviceInstanceID(i), guid);
    if (!callback(guid, context)) return;
  }
}

InputDevice* platform_input_create_device(InputSystem* system, InputDeviceKind kind,
                                          const uint8_t* guid) {
  if (!system) return nullptr;
  void* controller = nullptr;
  // The guid is read for a controller only; the other kinds may pass null.
  if (kind == INPUT_CONTROLLER) {
    for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i) {
      uint8_t candidate[DEVICE_GUID_SIZE];
      guid_for_instance(SDL_JoystickGetDeviceInstanceID(i), candidate);
      if (counts(i) && std::memcmp(candidate, guid, DEVICE_GUID_SIZE) == 0) {
        controller = SDL_GameControllerOpen(i);
      }
    }
    if (!controller) return nullptr;
    // Counted only once the open has succeeded, so that each release of a controller takes back
    // exactly one.
    ++open_controllers;
  }
  return new InputDevice{kind, controller, false, false, false, 0, 0, 0, 0, 0};
}

void platform_input_release_device(InputDevice* device) {
  if (!device) return;
  if (device->controller) {
    SDL_GameControllerClose(static_cast<SDL_GameController*>(device->controller));
    --open_controllers;
  }
  delete device;
}

bool script_attach_controller() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
  // SDL answers with the new device's index, so 0 is a success and only a negative value a
  // failure.
  return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, VIRTUAL_AXES, VIRTUAL_BUTTONS,
                                   VIRTUAL_HATS) >= 0;
}

int script_open_controllers() { return open_controllers; }
