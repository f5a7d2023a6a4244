// The demo file: what the game read from the platform, frame by frame, so that a game can be
// played again exactly. Plain file reads and writes, every read bounded; no SDL, so that the
// reader can be fuzzed on its own.
//
//   header  "MWDEMO", format (u16), length of the game's version (u8, 1..32), the version,
//           the speed in percent (u8, 1..100), captions (u8, 0 or 1); format 1 has neither
//           and was played at 100 without captions
//   frame   'F', payload length (u16), payload, CRC-32 of the payload (u32)
//   payload keys down (u8 count, ascending codes), messages (u16 count, 12 bytes each),
//           tick counts (u16 count, u32 each), calendar seconds (u16 count, i64 each)
//   end     'E', the number of frames (u32)
//
// Numbers are little-endian. A file without its end record was cut short (a crash, a kill).
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/demo/demo.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"

constexpr uint16_t DEMO_FORMAT = 2;
constexpr int DEMO_VERSION_MAX = 32;
constexpr int DEMO_MAX_MESSAGES = 64;
// A flip that keeps failing reads the clock twice a millisecond for a tenth of a second.
constexpr int DEMO_MAX_TICKS = 1024;
constexpr int DEMO_MAX_TIMES = 64;

struct DemoHeader {
  uint16_t format;
  char game_version[DEMO_VERSION_MAX + 1];
  DemoSettings settings;
};

// What the game read from one key sampling to the next: the keys down at the sampling, then, in
// the order the game took them, the messages, the tick counts and the calendar seconds.
struct DemoFrame {
  int key_count;
  uint8_t keys[PLATFORM_KEY_COUNT];  // ascending virtual-key codes
  int message_count;
  Message messages[DEMO_MAX_MESSAGES];
  int tick_count;
  uint32_t ticks[DEMO_MAX_TICKS];
  int time_count;
  int64_t times[DEMO_MAX_TIMES];
};

enum DemoRead {
  DEMO_READ_OK,   // a header or a frame
  DEMO_READ_END,  // the end record: the demo is complete
  DEMO_READ_CUT,  // the file stops short: no end record, or inside a record
  DEMO_READ_BAD,  // not a demo this game can play; error says why
};

struct DemoReader {
  FILE* file;
  uint32_t frames;  // frames read so far
  char error[160];
};

DemoRead demo_read_header(DemoReader* r, DemoHeader* out);
DemoRead demo_read_frame(DemoReader* r, DemoFrame* out);

// Each false when the file cannot take the bytes.
bool demo_write_header(FILE* f, const char* game_version, DemoSettings settings = {});
bool demo_write_frame(FILE* f, const DemoFrame& frame);
bool demo_write_end(FILE* f, uint32_t frames);
