// The platform layer: everything the game needs of the machine, with SDL kept inside
// src/platform. This header brings the layer up and down; each service has a folder and a header
// of its own (video/, surfaces/, input/, audio/, demo/, files/, time/, os/, script/).
#pragma once

// Real: SDL window, keyboard and clock. Scripted: no display; the test drives keys, ticks and time.
enum PlatformMode { PLATFORM_REAL, PLATFORM_SCRIPTED };

// Brings the layer up in a mode and empties every queue and key. Returns false, with
// platform_error() saying why, when the real layer cannot start.
bool platform_init(PlatformMode mode);
void platform_shutdown();
PlatformMode platform_mode();
const char* platform_error();
// For the layer's own services: what platform_error() says next.
void platform_set_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
