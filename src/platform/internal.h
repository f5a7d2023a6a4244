// What the platform's own files share with each other, and with the tests and benchmarks that look
// inside the platform; no game code includes it.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/os.h"
#include "platform/platform.h"

// platform_core.cpp
void platform_set_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Turns SDL's pending events into messages and key state: the window's in real mode, the
// controller's alone in scripted mode.
void platform_poll_events();

// queue.cpp: the message queue, the quit request and the timer.
void queue_reset();
void queue_push(uint32_t message, uint32_t wparam, int32_t lparam);
int queue_pending();

// keys.cpp: virtual-key codes for SDL keys, and which virtual keys are held.
int32_t keys_vk_for(SDL_Keycode sym, SDL_Scancode scancode);
void keys_reset();
// Returns the virtual-key code the key goes down as under the bindings (0 when none) and records
// the press or release.
int32_t keys_press(SDL_Keycode sym, SDL_Scancode scancode);
int32_t keys_release(SDL_Keycode sym, SDL_Scancode scancode);
bool keys_held(int32_t vk);
// Marks a key as gone down since the last sample (the keyboard's presses and the script's).
void keys_went_down(int32_t vk);
// One more or one fewer holder of a virtual key (a scancode, a controller's button).
void keys_hold(int32_t vk);
void keys_let_go(int32_t vk);
int32_t key_message_lparam(bool was_down, bool going_up);

// bindings.cpp: what a key or a controller button does under the bindings in force. The action
// this layer takes itself for the key (full screen, mute), else -1; the virtual key a key goes
// down as (0: none); a button's action (-1: none) and the virtual key an action goes down as.
bool bindings_is_layer_action(int action);
int bindings_layer_action(SDL_Keycode sym, SDL_Scancode scancode);
int32_t bindings_key_vk(SDL_Keycode sym, SDL_Scancode scancode);
int bindings_button_action(int button);
int32_t bindings_action_vk(int action);

// scale.cpp
ScaleMode scale_in_force();

// volume.cpp: the mixer's side is told of each change of the volumes or the mute.
struct Volumes {
  int32_t effects, music;  // 0..100, the mute applied
};
Volumes volumes_in_force();
void volumes_listen(void (*changed)());
// Both volumes a step up or down, unmuted.
void volumes_step(int32_t step);

// display_path.cpp: how frames reach the window, chosen before it is made.
enum DisplayPath {
  DISPLAY_PATH_OPENGL,   // SDL's renderer on OpenGL: where a GPU draws
  DISPLAY_PATH_SURFACE,  // the window's own surface, no OpenGL: software rasterizers and none
  DISPLAY_PATH_ASK,      // undecided until the OpenGL renderer has been asked its name
};
// Forces a path when set to "opengl" or "surface".
constexpr const char* DISPLAY_PATH_VARIABLE = "MW_DISPLAY_PATH";
// The forcing value decides; else, without a GPU device, the surface; else ask the renderer.
DisplayPath display_path_without_probe(const char* forced, bool gpu_device);
DisplayPath display_path_for_renderer(const char* renderer);

// shown_frame.cpp: what the window shows of the frame, kept to find what the next frame changes.
// The side of the tiles compared: in Level 1's play, 8 sent a tenth less to the X server than 16
// at 3840x2160, as much at 1280x960; 32 and 64 sent more, rows spanning the frame the whole frame.
constexpr int SHOWN_TILE = 8;
struct Surface;
struct Rect;
// Tiles of that side over a w x h frame, each marked or not.
struct TileMarks {
  int w, h, columns, rows;
  std::vector<char> marked;
  TileMarks(int width, int height);
  void mark(const Rect& r);  // the tiles under r, clipped to the frame
  bool at(int column, int row) const {
    return marked[size_t(row) * size_t(columns) + size_t(column)];
  }
  // Adds the marked tiles as rectangles: runs across each row of tiles, merged down where a run
  // spans the same columns as the one above it.
  void rects(std::vector<Rect>* out) const;
};
struct ShownFrame {
  std::vector<uint16_t> pixels;  // the last frame sent, rows packed; empty: send the next whole
  SDL_Surface* converted;        // on the surface path: that frame in the window's format
  // On the surface path: the surface drawn into and the frame's place on it when it was sent.
  const SDL_Surface* target;
  const void* target_pixels;
  int target_w, target_h;
  Uint32 target_format;
  SDL_Rect place;
  std::vector<int> column_edge, row_edge;  // the place's first column (row) for each frame one
  std::vector<int> source_column;          // the frame column under each column of the place
};
void shown_forget(ShownFrame* shown);
void shown_release(ShownFrame* shown);
// Draws into `to` what of the frame differs from what was drawn there before, with the frame at
// `place` (all of it unless changes_only, or when `to`, its size or the place changed), and gives
// the rectangles of `to` that changed for the window system; none when nothing did. Outside the
// rectangles of `may_differ` the frame is known to be what was drawn before.
bool shown_draw(ShownFrame* shown, const Surface* frame, SDL_Surface* to, const SDL_Rect& place,
                bool changes_only, const std::vector<Rect>& may_differ,
                std::vector<SDL_Rect>* sent);
// The OpenGL path: the bands of whole rows that differ from the last frame (all of it the first
// time), which are taken as shown; rows outside `may_differ` are known not to.
void shown_changed_rows(ShownFrame* shown, const Surface* frame,
                        const std::vector<Rect>& may_differ, std::vector<Rect>* bands);

// screen.cpp
// Where the frame goes in a window of this size, by the scale rule in force (scale.cpp).
SDL_Rect screen_place(int window_w, int window_h, int frame_w, int frame_h);
// After an expose, a lost surface or a new size: the next frame is sent whole.
void screen_show_all();
// The window rectangles that the last present sent: the changed parts on the surface path, the
// whole window on the OpenGL path; none for a still frame.
const std::vector<SDL_Rect>& screen_last_sent();
// Where the frames presented since the last one that reached the window may differ from it (in
// scripted mode none does), and from now on nowhere.
std::vector<Rect> screen_take_may_differ();

// window.cpp
void window_reset();
// Real mode: turns the pending SDL events into messages and key state.
void window_poll_events();
SDL_Window* window_sdl();
void window_set_fullscreen(bool fullscreen);
bool window_windowed_start();
void window_toggle_fullscreen();
// One of the layer's own actions (full screen, mute, volume), from a key or a button.
void window_layer_action(int action);
DisplayPath window_display_path();

// files.cpp
void files_reset();

// controller.cpp: the read controller's events become keys and key messages.
void controller_event(const SDL_Event& e);
void controller_poll_events();
void controller_reset();

// files.cpp: why the file at this path (taken as it is) cannot be read as a regular file; null
// when it can.
const char* files_path_problem(const char* path);
// Opens the file at this path (taken as it is) to read, or to write from its start (made when
// missing). Only a regular file opens, and the open never waits; null with errno set.
FILE* files_open(const char* path, bool writing);

// ticks.cpp
void ticks_reset();
// The clock itself, which platform_ticks() records or a replay stands in for.
uint32_t ticks_live();
void ticks_set(uint32_t ticks);

// demo.cpp: each entry point the game reads calls in here, which records what it read or, in a
// replay, gives what was recorded instead.
void demo_reset();
bool demo_replaying();
bool demo_unthrottled();
void demo_keys(bool snapshot[PLATFORM_KEY_COUNT]);
bool demo_replay_message(Message* out);
void demo_record_message(const Message& m);
uint32_t demo_ticks(uint32_t live);
int64_t demo_time(int64_t live);
struct Surface;
void demo_frame_shown(const Surface* s);

// signals.cpp: SIGINT, SIGTERM and SIGHUP are taken from here on (real mode), SIGPIPE ignored.
void signals_start();
// The signal that came since the last call, named; null when none did.
const char* signals_take();

// script.cpp
void script_reset();
int64_t script_time();
bool script_key(int32_t vk);
void script_count_present();
