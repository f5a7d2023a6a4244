// Demos from the command line: a recording or a replay started, and the line that ends one.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "game/state.h"
#include "platform/platform.h"
#include "shell/options.h"
#include "shell/shell.h"

namespace {
constexpr const char* PROGRAM = "marlo-and-wren";

// The line a recording and its replay both end with: the same numbers when the replay is exact.
void report(const DemoSummary& s) {
  if (s.message) fprintf(stderr, "%s: %s\n", PROGRAM, s.message);
  printf("%s %" PRIu32 " frames; final screen: %s; game state %016" PRIx64 "; frames shown %016" PRIx64 "\n",
         s.replay ? "replayed" : "recorded", s.frames, game_screen_name(), game_state_checksum(),
         s.shown_checksum);
  fflush(stdout);
}
}  // namespace

bool shell_start_demo(const Options& options) {
  if (options.record) return platform_record_demo(options.record, MW_VERSION, report);
  if (!options.replay) return true;
  if (!platform_replay_demo(options.replay, options.replay_fast, report)) return false;
  const char* recorded_by = platform_demo_game_version();
  if (strcmp(recorded_by, MW_VERSION) != 0) {
    fprintf(stderr, "%s: the demo was recorded by version %s, this is %s: it may play differently\n",
            PROGRAM, recorded_by, MW_VERSION);
  }
  return true;
}
