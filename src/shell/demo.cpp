// Demos from the command line: a recording or a replay started, and the line that ends one.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "game/state.h"
#include "platform/demo/demo.h"
#include "platform/program.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace {

// A recording's line as its file stands: a recording cut short ends with its last whole frame's.
char recorded_line[DEMO_LINE_SIZE];
// Set by report when the closing line could not be put on stdout, and not cleared again in the
// run.
bool line_lost = false;

// The line mixes the summary with the live game state, so it is made here, while the two belong
// together. report prints this stored copy, since the game may have moved on by then.
void frame_written(const DemoSummary& s) {
  shell_demo_line(s, recorded_line, sizeof recorded_line);
}

void report(const DemoSummary& s) {
  if (s.message) fprintf(stderr, "%s: %s\n", PROGRAM_NAME, s.message);
  char line[DEMO_LINE_SIZE];
  if (s.replay)
    shell_demo_line(s, line, sizeof line);
  else
    snprintf(line, sizeof line, "%s", recorded_line);
  // printf may only fill stdout's buffer, so a full disk can first show at the fflush; the line
  // counts as written when both succeed.
  if (printf("%s %s\n", s.replay ? "replayed" : "recorded", line) < 0 || fflush(stdout) != 0) {
    fprintf(stderr, "%s: the demo's line cannot be written: %s\n", PROGRAM_NAME, strerror(errno));
    line_lost = true;
  }
}
}  // namespace

bool shell_demo_line_written() { return !line_lost; }

void shell_demo_line(const DemoSummary& s, char* line, size_t size) {
  snprintf(line, size,
           "%" PRIu32 " frames; final screen: %s; game state %016" PRIx64
           "; frames shown %016" PRIx64,
           s.frames, game_screen_name(), game_state_checksum(), s.shown_checksum);
}

// Needs a replay already started, since the settings come from the demo.
void shell_play_as_recorded() {
  const DemoSettings settings = platform_demo_settings();
  if (speed_valid(settings.speed)) {
    game_speed = settings.speed;
  } else {
    fprintf(stderr,
            "%s: the demo was played at %u%%, not a speed this game plays at: replaying at %d\n",
            PROGRAM_NAME, unsigned(settings.speed), SPEED_MAX);
    game_speed = SPEED_MAX;
  }
  captions_on = settings.captions ? 1 : 0;
}

// Also true when no demo was asked for. A recording stores the speed and captions in force at this
// moment, so both must be set before the call; a replay overwrites them with the demo's own.
bool shell_start_demo(const Options& options) {
  if (options.record) {
    return platform_record_demo(options.record, MW_VERSION, report, frame_written,
                                DemoSettings{uint8_t(game_speed), captions_on != 0});
  }
  if (!options.replay) return true;
  if (!platform_replay_demo(options.replay, options.replay_fast, report)) return false;
  shell_play_as_recorded();
  const char* recorded_by = platform_demo_game_version();
  if (strcmp(recorded_by, MW_VERSION) != 0) {
    fprintf(stderr,
            "%s: the demo was recorded by version %s, this is %s: it may play differently\n",
            PROGRAM_NAME, recorded_by, MW_VERSION);
  }
  return true;
}
