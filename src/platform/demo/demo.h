// Recording and replaying demos.
#pragma once

#include <cstdint>

#include "platform/input/keys.h"
#include "platform/input/messages.h"

// Demos. A recording writes, frame by frame, what the game reads from this layer: the key
// snapshot, the messages taken, the tick counts and the calendar seconds. A replay serves those
// back in place of the keyboard, the clock and the calendar (unthrottled when fast, else at the
// recorded pace with any gap over a second shortened to one); the real keyboard then does nothing
// but Escape, which stops it, as the window's close and a signal to end do. Both start after
// platform_init and before the window, and take only a regular file.
enum DemoOutcome {
  DEMO_COMPLETE,     // recorded to the game's end, or replayed to the demo's end
  DEMO_ENDED_EARLY,  // the demo was cut short: replayed up to its last whole frame
  DEMO_STOPPED,      // by Escape, the window's close or a signal
  DEMO_FAILED,       // a damaged frame, a game that no longer follows it, a file not written
};
struct DemoSummary {
  bool replay;
  DemoOutcome outcome;
  const char* message;      // why it ended, when it is not complete
  uint32_t frames;          // recorded or replayed
  uint64_t shown_checksum;  // of every frame shown since the demo began
};
// Called once, when the demo ends, before the game reads anything more.
using DemoEndHandler = void (*)(const DemoSummary& summary);
// What the game was played with beyond its input, kept in the demo's header so that a replay
// plays with the same: the speed in percent and whether captions showed.
struct DemoSettings {
  uint8_t speed = 100;
  bool captions = false;
};
// A recording's: called at its start and after each frame is whole in the file, before the game
// reads anything more, with what the file then holds.
using DemoWrittenHandler = void (*)(const DemoSummary& summary);
// Each false, with platform_error() saying why, when the file cannot be written or is not a demo
// this game can play.
bool platform_record_demo(const char* path, const char* game_version, DemoEndHandler handler,
                          DemoWrittenHandler frame_written, DemoSettings settings = {});
bool platform_replay_demo(const char* path, bool unthrottled, DemoEndHandler handler);
// The game version and the settings named in the replayed demo's header.
const char* platform_demo_game_version();
DemoSettings platform_demo_settings();
// At the game's end: finishes the recording, or checks that the replay ended where the recorded
// game did. False when the demo failed, or a fast replay was cut short.
bool platform_end_demo();

// For the layer's own services: each reading the game makes goes through here, which records
// what it read or, in a replay, gives what was recorded instead.
void demo_reset();
bool demo_replaying();
bool demo_unthrottled();
// A replay stopped from outside (Escape, the window's close, a signal), saying why.
void demo_stop(const char* why);
void demo_keys(bool snapshot[PLATFORM_KEY_COUNT]);
bool demo_replay_message(Message* out);
void demo_record_message(const Message& m);
uint32_t demo_ticks(uint32_t live);
int64_t demo_time(int64_t live);
struct Surface;
void demo_frame_shown(const Surface* s);
