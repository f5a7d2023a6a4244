// Demos: a recording writes down, frame by frame, what the game reads from the platform (the key
// snapshot, the messages taken, the tick counts, the calendar seconds); a replay serves the game
// those in place of the keyboard, the clock and the calendar, so that the game runs again exactly.
#include "platform/demo/demo.h"

#include <cerrno>
#include <cstring>

#include "platform/demo/demo_file.h"
#include "platform/files/files.h"
#include "platform/input/events.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/platform.h"
#include "platform/program.h"
#include "platform/script/script.h"
#include "platform/surfaces/surface.h"
#include "platform/time/clock.h"
#include "platform/video/window.h"

namespace {
enum Mode { OFF, RECORDING, REPLAYING };

constexpr uint64_t HASH_START = 0xcbf29ce484222325u, HASH_PRIME = 0x100000001b3u;
// A longer gap between two recorded ticks is a stopped process (Ctrl-Z, SIGSTOP), not play.
constexpr uint32_t GAP_MAX_MS = 1000;
// How long a replay waits without reading the real input: Escape, the window's close or a signal
// end it within this.
constexpr uint32_t WAIT_SLICE_MS = 10;

Mode mode = OFF;
bool fast = false;
FILE* file = nullptr;
DemoReader reader;
DemoHeader header;
DemoEndHandler on_end = nullptr;
DemoWrittenHandler on_written = nullptr;
// The frame being written, or the one being served with how far each list has been read.
DemoFrame frame;
int messages_read = 0, ticks_read = 0, times_read = 0;
uint32_t frames = 0;  // frames written, or frames served
bool first_tick = true;
uint32_t last_tick = 0;
uint64_t shown_hash = HASH_START;
bool failed = false;
bool gap_said = false;

void clear_frame() {
  frame.key_count = frame.message_count = frame.tick_count = frame.time_count = 0;
  messages_read = ticks_read = times_read = 0;
}

void close_file() {
  if (file) std::fclose(file);
  file = nullptr;
}

// The demo is over: from here on the game reads the keyboard, the clock and the calendar.
void finish(DemoOutcome outcome, const char* message) {
  const bool was_replay = mode == REPLAYING;
  mode = OFF;
  close_file();
  if (outcome == DEMO_FAILED || (outcome == DEMO_ENDED_EARLY && fast)) failed = true;
  if (was_replay && !first_tick) ticks_set(last_tick);
  if (on_end) on_end(DemoSummary{was_replay, outcome, message, frames, shown_hash});
  on_end = nullptr;
  on_written = nullptr;
  // A replay that cannot go on ends the program. One played to its end, or cut short, hands over
  // to the keyboard, unless it runs unthrottled: then nobody is there to play on.
  if (!was_replay) return;
  if (outcome != DEMO_STOPPED && failed)
    platform_post_quit(1);
  else if (outcome == DEMO_STOPPED || fast)
    platform_post_quit(0);
}

void record_failed(const char* why) {
  char message[200];
  std::snprintf(message, sizeof message, "the recording stopped at frame %u: %s", frames + 1, why);
  finish(DEMO_FAILED, message);
}

// What the file holds is told after each whole frame, so that a recording cut short by a write
// ends with the line of its last whole frame.
void written() {
  if (on_written) on_written(DemoSummary{false, DEMO_COMPLETE, nullptr, frames, shown_hash});
}

void write_failed() {
  char why[160];
  std::snprintf(why, sizeof why, "the file cannot be written: %s",
                errno ? std::strerror(errno) : "a frame too large for the format");
  record_failed(why);
}

bool write_frame() {
  errno = 0;
  if (!demo_write_frame(file, frame)) {
    write_failed();
    return false;
  }
  ++frames;
  written();
  return true;
}

// Replay: the next frame, or the end of the demo.
bool read_frame() {
  clear_frame();
  switch (demo_read_frame(&reader, &frame)) {
    case DEMO_READ_OK: ++frames; return true;
    case DEMO_READ_END: finish(DEMO_COMPLETE, nullptr); return false;
    case DEMO_READ_CUT: finish(DEMO_ENDED_EARLY, reader.error); return false;
    case DEMO_READ_BAD: finish(DEMO_FAILED, reader.error); return false;
  }
  return false;
}

void out_of_step(const char* what) {
  char message[200];
  std::snprintf(message, sizeof message,
                "the game no longer follows the demo: at frame %u it read %s more often than "
                "recorded",
                frames, what);
  finish(DEMO_FAILED, message);
}

// During a replay the real keyboard does nothing but Escape, which stops it; closing the window
// or a signal to end stops it too (the one translation of the window's events sees to that). In
// scripted mode the script's keys stand for the keyboard.
void take_real_input() {
  if (platform_mode() != PLATFORM_SCRIPTED)
    events_poll();
  else if (script_key(VK_ESCAPE))
    finish(DEMO_STOPPED, "stopped by Escape");
}

// Waits for the recorded tick t a slice at a time, taking the real input between slices.
void wait_for_tick(uint32_t t) {
  const int32_t gap = int32_t(t - ticks_live());
  if (gap > int32_t(GAP_MAX_MS)) {
    if (!gap_said) {
      std::fprintf(stderr,
                   "%s: at frame %u the demo's clock leaps %.1f s (the recording was "
                   "stopped); each leap of more than a second is replayed as one second\n",
                   PROGRAM_NAME, frames, gap / 1000.0);
      gap_said = true;
    }
    ticks_set(t - GAP_MAX_MS);
  }
  while (mode == REPLAYING && int32_t(t - ticks_live()) > 0) {
    const uint32_t now = ticks_live();
    platform_wait_until(int32_t(t - now) > int32_t(WAIT_SLICE_MS) ? now + WAIT_SLICE_MS : t);
    take_real_input();
  }
}

// Why the file at path did not open, errno being the open's.
const char* open_problem(const char* path) {
  const int why = errno;
  const char* kind = files_path_problem(path);
  return kind ? kind : std::strerror(why);
}
}  // namespace

bool platform_record_demo(const char* path, const char* game_version, DemoEndHandler handler,
                          DemoWrittenHandler frame_written, DemoSettings settings) {
  demo_reset();
  file = files_open(path, true);
  if (file == nullptr) {
    platform_set_error("cannot write the demo \"%s\": %s", path, open_problem(path));
    return false;
  }
  // Unbuffered, one write a frame: a frame the file refused is not written later, at the close.
  std::setvbuf(file, nullptr, _IONBF, 0);
  errno = 0;
  if (!demo_write_header(file, game_version, settings)) {
    platform_set_error("cannot write the demo \"%s\": %s", path,
                       errno ? std::strerror(errno) : "the game's version or settings do not fit");
    close_file();
    return false;
  }
  mode = RECORDING;
  on_end = handler;
  on_written = frame_written;
  written();
  return true;
}

bool platform_replay_demo(const char* path, bool unthrottled, DemoEndHandler handler) {
  demo_reset();
  file = files_open(path, false);
  if (file == nullptr) {
    platform_set_error("cannot read the demo \"%s\": %s", path, open_problem(path));
    return false;
  }
  reader = DemoReader{file, 0, {}};
  if (demo_read_header(&reader, &header) != DEMO_READ_OK) {
    platform_set_error("cannot replay \"%s\": %s", path, reader.error);
    close_file();
    return false;
  }
  mode = REPLAYING;
  fast = unthrottled;
  on_end = handler;
  read_frame();  // what the game reads before its first frame
  return true;
}

const char* platform_demo_game_version() { return header.game_version; }
DemoSettings platform_demo_settings() { return header.settings; }

bool platform_end_demo() {
  if (mode == RECORDING) {
    if (write_frame()) {
      errno = 0;
      if (demo_write_end(file, frames))
        finish(DEMO_COMPLETE, nullptr);
      else
        write_failed();
    }
  } else if (mode == REPLAYING) {
    // The game has quit: where the recorded game quit, the demo ends here.
    DemoFrame next;
    switch (demo_read_frame(&reader, &next)) {
      case DEMO_READ_END: finish(DEMO_COMPLETE, nullptr); break;
      case DEMO_READ_OK:
        finish(DEMO_FAILED, "the game no longer follows the demo: it quit before the demo's end");
        break;
      case DEMO_READ_CUT: finish(DEMO_ENDED_EARLY, reader.error); break;
      case DEMO_READ_BAD: finish(DEMO_FAILED, reader.error); break;
    }
  }
  return !failed;
}

void demo_reset() {
  close_file();
  mode = OFF;
  fast = false;
  on_end = nullptr;
  on_written = nullptr;
  header = DemoHeader{};
  clear_frame();
  frames = 0;
  first_tick = true;
  last_tick = 0;
  shown_hash = HASH_START;
  failed = false;
  gap_said = false;
}

bool demo_replaying() { return mode == REPLAYING; }
void demo_stop(const char* why) {
  if (mode == REPLAYING) finish(DEMO_STOPPED, why);
}
bool demo_unthrottled() { return mode == REPLAYING && fast; }

void demo_keys(bool snapshot[PLATFORM_KEY_COUNT]) {
  if (mode == RECORDING) {
    if (!write_frame()) return;
    clear_frame();
    for (int32_t vk = 1; vk < PLATFORM_KEY_COUNT; ++vk) {
      if (snapshot[vk]) frame.keys[frame.key_count++] = uint8_t(vk);
    }
    return;
  }
  if (mode != REPLAYING) return;
  take_real_input();
  if (mode != REPLAYING || !read_frame()) return;
  for (int32_t vk = 0; vk < PLATFORM_KEY_COUNT; ++vk) snapshot[vk] = false;
  for (int i = 0; i < frame.key_count; ++i) snapshot[frame.keys[i]] = true;
}

bool demo_replay_message(Message* out) {
  take_real_input();
  if (mode != REPLAYING || messages_read == frame.message_count) return false;
  *out = frame.messages[messages_read++];
  // Full screen follows the recorded F11 as it followed the real one.
  if (out->message == WM_KEYDOWN && out->wparam == VK_F11 &&
      !(uint32_t(out->lparam) & KEY_WAS_DOWN))
    window_toggle_fullscreen();
  return true;
}

void demo_record_message(const Message& m) {
  if (mode != RECORDING) return;
  if (frame.message_count == DEMO_MAX_MESSAGES)
    return record_failed("too many messages in one frame");
  frame.messages[frame.message_count++] = m;
}

uint32_t demo_ticks(uint32_t live) {
  if (mode == RECORDING) {
    if (frame.tick_count == DEMO_MAX_TICKS) {
      record_failed("the clock was read too often in one frame");
      return live;
    }
    frame.ticks[frame.tick_count++] = live;
  }
  if (mode != REPLAYING) return live;
  if (ticks_read == frame.tick_count) {
    out_of_step("the clock");
    return ticks_live();
  }
  const uint32_t t = frame.ticks[ticks_read++];
  // The clock starts where the recorded one stood, then keeps the recorded pace.
  if (first_tick)
    ticks_set(t);
  else if (!fast)
    wait_for_tick(t);
  first_tick = false;
  last_tick = t;
  return t;
}

int64_t demo_time(int64_t live) {
  if (mode == RECORDING) {
    if (frame.time_count == DEMO_MAX_TIMES) {
      record_failed("the calendar was read too often in one frame");
      return live;
    }
    frame.times[frame.time_count++] = live;
  }
  if (mode != REPLAYING) return live;
  if (times_read == frame.time_count) {
    out_of_step("the calendar");
    return live;
  }
  return frame.times[times_read++];
}

// Every row of the frame, pixel by pixel; the padding at the rows' ends is left out.
void demo_frame_shown(const Surface* s) {
  if (mode == OFF) return;
  for (int32_t y = 0; y < s->height; ++y) {
    const uint16_t* row = s->pixels + int64_t(y) * (s->pitch / 2);
    for (int32_t x = 0; x < s->width; ++x) shown_hash = (shown_hash ^ row[x]) * HASH_PRIME;
  }
}
