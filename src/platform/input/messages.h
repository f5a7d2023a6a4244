// The window's message queue, as the game's window procedure reads it: Win32's message ids and
// records, taken one at a time without waiting.
#pragma once

#include <cstdint>

// The message ids, with the values the window procedure is written for.
enum : uint32_t {
  WM_CREATE = 1,
  WM_DESTROY = 2,
  WM_KILLFOCUS = 8,  // the window has lost the keyboard focus
  WM_PAINT = 15,
  WM_CLOSE = 16,
  WM_QUIT = 18,
  WM_KEYDOWN = 256,
  WM_KEYUP = 257,
  WM_TIMER = 275,
};

// Bits of a key message's lParam, as Win32 sets them: the key was already down (so a WM_KEYDOWN
// with it is an auto-repeat), and the key is going up.
constexpr uint32_t KEY_WAS_DOWN = 1u << 30;
constexpr uint32_t KEY_GOING_UP = 1u << 31;

struct Message {
  uint32_t message;
  uint32_t wparam;
  int32_t lparam;
};

// Takes the next message off the queue without waiting; false when none is pending.
bool platform_peek_message(Message* out);
void platform_post_message(uint32_t message, uint32_t wparam, int32_t lparam);
void platform_post_quit(int32_t exit_code);
// A periodic WM_TIMER with this id; like the system's, it is queued only when nothing else is.
void platform_set_timer(uint32_t id, uint32_t period_ms);

// For the layer's own services: the queue emptied, a message put on it as the window system
// sends it, and how many are waiting (the quit request counted).
void queue_reset();
void queue_push(uint32_t message, uint32_t wparam, int32_t lparam);
int queue_pending();
