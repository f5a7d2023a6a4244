// The one window: its making, its place, full screen, and delivering its messages to the game's
// window procedure.
#pragma once

#include <climits>
#include <cstdint>

#include "platform/input/messages.h"
#include "platform/video/display_path.h"

using WindowProc = int32_t (*)(uint32_t message, uint32_t wparam, int32_t lparam);

// The one window. Real mode opens it full screen on the desktop (F11 toggles a 640x480 window),
// or in the window when a windowed start was asked for before. Returns null, with
// platform_error() saying why, when no window can be had.
struct Window;
void platform_set_windowed_start(bool windowed);
// The window's size and place when it is a window: from its remembered place (x and y may be
// WINDOW_CENTRED), or at scale times its size when scale is above 0, the scale then lowered to
// what the screen holds. Set before the window is made. The place is the frame's, where the
// window manager gives it one, and the size the inside's; a maximized window comes back
// maximized, its place and size the ones it is given back.
constexpr int32_t WINDOW_CENTRED = INT32_MIN;
struct WindowPlace {
  int32_t x, y, width, height;
  bool maximized = false;
};
void platform_set_window_place(const WindowPlace& place, int32_t scale);
// Whether the window is full screen now, and its place as a window (the last one it had); of the
// window closed last when none is open.
bool platform_window_fullscreen();
WindowPlace platform_window_place();
Window* platform_create_window(const char* class_name, const char* title, int width, int height,
                               WindowProc proc);
bool platform_window_exists();
// Gives the window the icon in this game file (a BMP, pure black transparent), for the window
// manager and the dock; false, with platform_error() saying why, when the file does not load.
// Scripted mode has no window to give it to.
bool platform_set_window_icon(const char* game_name);
// When the system ends the session under the open window (log-off, shut-down, an update's
// restart), on_end is called, to keep what a close request would keep, and the process ends
// with 0 (see os_on_session_end).
void platform_on_session_end(void (*on_end)());

int32_t platform_dispatch_message(const Message& m);
// Default handling: WM_CLOSE destroys the window, which sends WM_DESTROY to the window procedure.
int32_t platform_default_window_proc(uint32_t message, uint32_t wparam, int32_t lparam);
void platform_show_cursor(bool shown);

// For the layer's own services.
struct SDL_Window;
void window_reset();
SDL_Window* window_sdl();  // null when no window is open, and in scripted mode
void window_set_fullscreen(bool fullscreen);
void window_toggle_fullscreen();
// Keeps the window's place as a window, as the player moves, sizes or maximizes it: after every
// look at the window system's events.
void window_remember_place();
// One of the layer's own actions (full screen, mute, volume), from a key or a button.
void window_layer_action(int action);
DisplayPath window_display_path();
