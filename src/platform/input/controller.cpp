
/*
 * Turns one controller's buttons and left stick into virtual keys, and provides virtual
 * controllers for scripted tests. SDL's events enter through controller_event, which ignores
 * controllers other than the one being read; stick values are first reduced to a side, then both
 * kinds of input meet in set_source. That function remembers what is down and, on a change,
 * updates the held keys and queues a key message, or runs a layer action. Opening a controller
 * makes it the one read, and held keys are let go before that changes. The script functions feed
 * SDL itself, so test input arrives as ordinary controller events.
 */
#include "platform/input/controller.h"

#include <SDL.h>

#include <cstring>

#include "platform/input/bindings.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/video/window.h"

namespace {
// Takes plain ints so that values of two different enumerations can be compared.
constexpr bool same(int ours, int sdls) { return ours == sdls; }
// SDL's button and axis numbers are used here without translation, as indexes and as case values,
// so the two numberings must agree.
static_assert(same(PAD_A, SDL_CONTROLLER_BUTTON_A) &&
              same(PAD_START, SDL_CONTROLLER_BUTTON_START) &&
              same(PAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) &&
              same(PAD_BUTTON_COUNT, SDL_CONTROLLER_BUTTON_MISC1));
static_assert(same(PAD_LEFT_Y, SDL_CONTROLLER_AXIS_LEFTY) &&
              same(PAD_AXIS_COUNT, SDL_CONTROLLER_AXIS_MAX));

// The left stick's four directions count after the buttons.
enum { STICK_LEFT = PAD_BUTTON_COUNT, STICK_RIGHT, STICK_UP, STICK_DOWN, SOURCE_COUNT };
// In the order of the STICK_ values: STICK_UP less PAD_BUTTON_COUNT is 2, which gives VK_UP.
constexpr int32_t stick_vk[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN};

int open_controllers = 0;
InputDevice* read_device = nullptr;  // the controller whose input becomes keys
// Which buttons and stick directions are down now. Repeated events are dropped by comparing with
// this.
bool source_down[SOURCE_COUNT];

// A controller's identity is its SDL instance id plus one, so that all zero means none.
void guid_for_instance(SDL_JoystickID id, uint8_t* guid) {
  // The id plus one fills the first four bytes and the rest stay zero, so that identities can be
  // compared over their whole size. Instance 0 is stored as 1.
  std::memset(guid, 0, DEVICE_GUID_SIZE);
  uint32_t stored = static_cast<uint32_t>(id) + 1;
  std::memcpy(guid, &stored, sizeof stored);
}

bool counts(int index) {
  return SDL_IsGameController(index) &&
         (platform_mode() != PLATFORM_SCRIPTED || SDL_JoystickIsVirtual(index));
}

SDL_JoystickID read_instance() {
  // SDL gives no controller the id -1, so with nothing being read no event matches.
  if (!read_device) return -1;
  auto* c = static_cast<SDL_GameController*>(read_device->controller);
  return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
}

// A source going down or up is a key going down or up, with its message; a button bound to one of
// the layer's own actions (full screen, mute, volume) does that as it goes down, and nothing else.
void set_source(int source, bool down) {
  // A stick sends many values while it stays on one side; just the first of them is a change and
  // makes a key message.
  if (source_down[source] == down) return;
  source_down[source] = down;
  int32_t vk = 0;
  if (source >= PAD_BUTTON_COUNT) {
    vk = stick_vk[source - PAD_BUTTON_COUNT];
  } else {
    int action = bindings_button_action(source);
    if (bindings_is_layer_action(action)) {
      if (down) window_layer_action(action);
      return;
    }
    vk = bindings_action_vk(action);
  }
  // A button bound to no action arrives here with action -1, for which bindings_action_vk gives 0.
  if (vk == 0) return;
  if (down)
    keys_hold(vk);
  else
    keys_let_go(vk);
  queue_push(down ? WM_KEYDOWN : WM_KEYUP, static_cast<uint32_t>(vk),
             key_message_lparam(!down, !down));
}

void let_go_of_everything() {
  // Sources already up are skipped by set_source, so key-up messages come just for what was held.
  for (int s = 0; s < SOURCE_COUNT; ++s) set_source(s, false);
}

// An axis value of SDL's -32768..32767 placed in the record's range: beyond the dead zone on
// the negative side -1, on the positive side 1, else 0.
int stick_side(int16_t raw, int32_t lo, int32_t hi, int32_t dead_zone) {
  constexpr int64_t SDL_SPAN = 65536, WHOLE = 10000;  // dead zone in hundredths of a per cent
  // With a range of -1000 to 1000, a raw 16384 gives -1000 + 49152 * 2000 / 65536 = 500. The
  // 64-bit arithmetic keeps wide ranges from overflowing.
  int64_t value = lo + (int64_t(raw) + 32768) * (int64_t(hi) - lo) / SDL_SPAN;
  // Twice the distance from the middle, so that a middle that falls on a half stays exact. For the
  // value 500 above it is 1000.
  int64_t twice_off = 2 * value - (int64_t(lo) + hi), span = int64_t(hi) - lo;
  // |off| / (span / 2) > dead_zone / WHOLE
  int64_t off = twice_off < 0 ? -twice_off : twice_off;
  // In that example a dead zone of 5000 makes both sides 10,000,000, and the edge itself counts as
  // centred; with 2500 the stick is to the positive side. A range still all zero also ends here,
  // as centred.
  if (off * WHOLE <= int64_t(dead_zone) * span) return 0;
  return twice_off < 0 ? -1 : 1;
}

// Needs a controller being read; controller_event makes sure of it by matching the instance first.
// Both directions of an axis are set on each move, so a swing from one side to the other lets the
// first key go.
void stick_moved(int axis, int16_t raw) {
  const InputDevice& d = *read_device;
  if (axis == PAD_LEFT_X) {
    int side = stick_side(raw, d.x_min, d.x_max, d.dead_zone);
    set_source(STICK_LEFT, side < 0);
    set_source(STICK_RIGHT, side > 0);
  } else if (axis == PAD_LEFT_Y) {  // SDL's y grows downwards, as the screen's
    int side = stick_side(raw, d.y_min, d.y_max, d.dead_zone);
    set_source(STICK_UP, side < 0);
    set_source(STICK_DOWN, side > 0);
  }
}

// Scripted mode: the test's virtual controllers, by handle.
constexpr int MAX_PADS = 8;
// Slot 0 stays unused, since handle 0 tells the caller that attaching failed.
SDL_Joystick* pads[MAX_PADS + 1];

SDL_Joystick* pad(int handle) { return handle > 0 && handle <= MAX_PADS ? pads[handle] : nullptr; }

// The virtual controller's change becomes SDL's event now, not at the next poll.
void update_pad() { SDL_JoystickUpdate(); }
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
  if (kind == INPUT_CONTROLLER) {
    for (int i = 0; i < SDL_NumJoysticks() && !controller; ++i) {
      uint8_t candidate[DEVICE_GUID_SIZE];
      guid_for_instance(SDL_JoystickGetDeviceInstanceID(i), candidate);
      // Identities are compared again at opening because a device index can shift as controllers
      // come and go, while the instance id does not.
      if (counts(i) && std::memcmp(candidate, guid, DEVICE_GUID_SIZE) == 0) {
        controller = SDL_GameControllerOpen(i);
      }
    }
    if (!controller) return nullptr;
    ++open_controllers;
  }
  // The ranges and dead zone start at zero, so the stick reads as centred until the owner sets
  // them. A keyboard or mouse record has no controller.
  auto* device = new InputDevice{kind, controller, false, false, false, 0, 0, 0, 0, 0};
  if (controller) {
    // Must come before the switch: keys held on the controller read until now would otherwise stay
    // down, as its later events are ignored.
    let_go_of_everything();
    read_device = device;
  }
  return device;
}

void platform_input_release_device(InputDevice* device) {
  if (!device) return;
  if (device == read_device) {
    // The held keys go up while the record still exists, and the pointer is cleared before the
    // record is deleted.
    let_go_of_everything();
    read_device = nullptr;
  }
  if (device->controller) {
    SDL_GameControllerClose(static_cast<SDL_GameController*>(device->controller));
    --open_controllers;
  }
  delete device;
}

bool platform_input_attached(const InputDevice* device) {
  return device && device->controller &&
         SDL_GameControllerGetAttached(static_cast<SDL_GameController*>(device->controller));
}

void controller_event(const SDL_Event& e) {
  switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // The bound on the button matters: higher numbers would land on the stick's directions in
      // source_down, or past its end.
      if (e.cbutton.which == read_instance() && e.cbutton.button < PAD_BUTTON_COUNT)
        set_source(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.which == read_instance()) stick_moved(e.caxis.axis, e.caxis.value);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:  // its keys go up now; the record is let go by its owner
      if (e.cdevice.which == read_instance()) let_go_of_everything();
      break;
    default: break;
  }
}

// Clears the state directly, with no key-up messages. The device record is neither closed nor
// deleted here; it remains its owner's to release.
void controller_reset() {
  read_device = nullptr;
  for (bool& d : source_down) d = false;
  for (int handle = 1; handle <= MAX_PADS; ++handle) script_detach_controller(handle);
}

int script_attach_controller() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return 0;
  int handle = 1;
  while (handle <= MAX_PADS && pads[handle]) ++handle;
  if (handle > MAX_PADS) return 0;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = PAD_AXIS_COUNT;
  desc.nbuttons = PAD_BUTTON_COUNT;
  // One bit for each axis present: six axes give 0x3F, and the 15 buttons below give 0x7FFF.
  desc.axis_mask = (1u << PAD_AXIS_COUNT) - 1;
  desc.button_mask = (1u << PAD_BUTTON_COUNT) - 1;
  desc.name = "test controller";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) return 0;
  pads[handle] = SDL_JoystickOpen(index);
  return pads[handle] ? handle : 0;
}

void script_detach_controller(int handle) {
  SDL_Joystick* j = pad(handle);
  if (!j) return;
  // The id is read before the close, after which the joystick pointer may no longer be used. The
  // device is then found again by that id, as its index may have changed since it was attached.
  SDL_JoystickID id = SDL_JoystickInstanceID(j);
  SDL_JoystickClose(j);
  pads[handle] = nullptr;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
  }
  // SDL counts the starts of a subsystem; this gives back the one made when the controller was
  // attached.
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

void script_controller_button(int handle, ControllerButton button, bool down) {
  if (SDL_Joystick* j = pad(handle)) {
    SDL_JoystickSetVirtualButton(j, button, down ? SDL_PRESSED : SDL_RELEASED);
    update_pad();
  }
}

void script_controller_axis(int handle, ControllerAxis axis, int16_t value) {
  if (SDL_Joystick* j = pad(handle)) {
    SDL_JoystickSetVirtualAxis(j, axis, value);
    update_pad();
  }
}

int script_open_controllers() { return open_controllers; }
