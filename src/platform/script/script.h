// Scripted mode, for tests: no display and no devices; the test sets the keys, the clock, the
// calendar and the controllers, and counts what is shown.
#pragma once

#include <cstdint>

#include "platform/input/controller.h"

// Scripted mode only: what a test controls and observes. A key set down and up again between
// two samples is a tap, seen in the next snapshot.
void script_set_key(int32_t vk, bool down);
void script_release_all_keys();
// A key of the keyboard, by SDL key code, pressed or released as the real one would be: through
// the bindings, with its key message.
void script_keyboard(int32_t key_code, bool down);
void script_set_ticks(uint32_t ticks);
// The scripted clock as it stands, read without a demo recording the read.
uint32_t script_ticks();
void script_set_time(int64_t seconds);
// After n more successful surface creations, every further one fails (-1: never fail).
void script_fail_surfaces_after(int n);
// Asked by surface_create before each creation: false when a scripted failure is due (always
// true in real mode).
bool script_surface_allowed();
int script_present_count();
int script_pending_messages();
// Virtual game controllers. Attaching returns a handle from 1 on (0 when SDL cannot attach one);
// each change of a button or an axis is an event of its own, so a press and a release between two
// frames is a tap.
int script_attach_controller();
void script_detach_controller(int handle);
void script_controller_button(int handle, ControllerButton button, bool down);
void script_controller_axis(int handle, ControllerAxis axis, int16_t value);
// How many controllers are open now.
int script_open_controllers();

// For the layer's own services.
void script_reset();
int64_t script_time();
bool script_key(int32_t vk);
void script_count_present();
