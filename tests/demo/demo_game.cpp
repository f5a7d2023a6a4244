// The scripted game of the demo tests, and the recording and replay around it.
#include "demo_game.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/records.h"
#include "game/state.h"
#include "platform/demo/demo.h"
#include "platform/input/keys.h"
#include "platform/platform.h"
#include "platform/video/window.h"
#include "player.h"
#include "shell/shell.h"

#ifndef MW_VERSION
#error "MW_VERSION is the game's version, written in the demo's header"
#endif

namespace {
constexpr int FRAME_BUDGET = 3000;  // frames allowed for each level, and for losing one
constexpr int PAUSED_FRAMES = 40;
constexpr int F11_AT = 60;  // the frame of the first two levels won that switches the window

DemoRun* current = nullptr;

void keep_summary(const DemoSummary& s) {
  char line[DEMO_LINE_SIZE];
  shell_demo_line(s, line, sizeof line);
  current->line = line;
  current->ended_at_pass = current->passes;
  if (s.message) current->messages += s.message;
}

bool start_game() {
  Window* w = platform_create_window("MANDW_CLASS", "Marlo and Wren", 640, 480, window_proc);
  if (w == nullptr) return false;
  main_window = w;
  game_init();
  return true;
}

void end_game(DemoRun* run) {
  run->ok = platform_end_demo();
  game_shutdown();
  platform_shutdown();
  current = nullptr;
}

// The heading that takes the hero towards the point, along the longer way first.
int32_t towards(int32_t x, int32_t y) {
  const int32_t dx = x - player_x, dy = y - player_y;
  if (std::abs(dx) >= std::abs(dy)) return dx > 0 ? VK_RIGHT : VK_LEFT;
  return dy > 0 ? VK_DOWN : VK_UP;
}

// Level 1, straight at the bear's body until it catches the hero.
bool lose_level1(std::string* why) {
  const Sprite& bear = actors[0];
  for (int frame = 0; frame < FRAME_BUDGET && !lost; ++frame) {
    if (!pass_holding({towards(bear.x + 32, bear.y + 24)})) return false;
  }
  if (!lost) *why = "the bear never caught the hero";
  return lost;
}

// Plays the level that runs now until it is won; on the first level played, pauses a while and
// switches to a window, and back to full screen on the second.
bool win_level(int nth, std::string* why) {
  for (int frame = 0; frame < FRAME_BUDGET; ++frame) {
    if (nth == 0 && frame == 20) {
      press('P');
      for (int i = 0; i < PAUSED_FRAMES; ++i) pass_holding({VK_RIGHT});  // held while paused
      press('P');
    }
    if (nth <= 1 && frame == F11_AT) press(VK_F11);
    if (!pass_holding(player_keys())) return false;
    if (won && nth <= 1 && frame < F11_AT) *why = "a level was won before its F11";
    if (won) return why->empty();
    if (lost) {
      *why = std::string(level_running() ? level_running()->name : "a level") + ": caught";
      return false;
    }
  }
  *why = "a level took too long";
  return false;
}

bool play(int levels, std::string* why) {
  for (int i = 0; i < 5; ++i) pass_holding({});
  pass_holding({VK_RETURN});
  if (!lose_level1(why)) return false;
  pass_holding({});
  press(VK_SPACE);  // leaves the lose picture for the title
  pass_holding({});
  if (game_state != STATE_TITLE) {
    *why = "the lose picture did not lead to the title";
    return false;
  }
  pass_holding({VK_RETURN});
  for (int n = 0; n < levels; ++n) {
    if (!win_level(n, why)) return false;
    pass_holding({});
    press(VK_SPACE);
  }
  if (game_state != STATE_TITLE) press(VK_F2);  // leaves the level not played for the title
  pass_holding({});
  if (game_state != STATE_TITLE) {
    *why = "the game did not come back to the title";
    return false;
  }
  pass_holding({VK_DOWN});
  pass_holding({VK_RETURN});
  for (int i = 0; i < 10; ++i) {
    if (!pass_holding({})) return true;  // the pass that took the quit request
  }
  *why = "Quit on the title did not end the game";
  return false;
}

// The run, in a child process; what it ended with comes back through shared memory.
struct SharedRun {
  bool ok;
  int exit_code, passes, ended_at_pass;
  int32_t noted;
  char line[DEMO_LINE_SIZE];
  char messages[512];
};

DemoRun in_child(DemoRun (*body)(const void* args), const void* args) {
  void* memory =
      mmap(nullptr, sizeof(SharedRun), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  DemoRun run;
  if (memory == MAP_FAILED) {
    run.messages = "no shared memory";
    return run;
  }
  auto* shared = static_cast<SharedRun*>(memory);
  std::memset(shared, 0, sizeof *shared);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const DemoRun r = body(args);
    *shared = SharedRun{r.ok, r.exit_code, r.passes, r.ended_at_pass, r.noted, {}, {}};
    std::snprintf(shared->line, sizeof shared->line, "%s", r.line.c_str());
    std::snprintf(shared->messages, sizeof shared->messages, "%s", r.messages.c_str());
    std::fflush(nullptr);
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    run.messages = "the game's process did not end well";
  } else {
    run = DemoRun{shared->ok,    shared->exit_code, shared->passes,  shared->ended_at_pass,
                  shared->noted, shared->line,      shared->messages};
  }
  munmap(memory, sizeof *shared);
  return run;
}

struct RecordArgs {
  const char* path;
  int levels;
  DemoSettings settings;
};

DemoRun record(const void* a) {
  const auto& args = *static_cast<const RecordArgs*>(a);
  DemoRun run;
  current = &run;
  game_speed = args.settings.speed;
  captions_on = args.settings.captions ? 1 : 0;
  if (!platform_init(PLATFORM_SCRIPTED) ||
      !platform_record_demo(args.path, MW_VERSION, keep_summary, nullptr, args.settings) ||
      !start_game()) {
    run.messages = platform_error();
    return run;
  }
  std::string why;
  const bool played = play(args.levels, &why);
  end_game(&run);
  run.ok = run.ok && played;
  run.messages += why;
  return run;
}

struct ReplayArgs {
  const char* path;
  bool fast;
  int max_passes;
  BetweenPasses between_passes;
};

DemoRun replay(const void* a) {
  const auto& args = *static_cast<const ReplayArgs*>(a);
  DemoRun run;
  current = &run;
  if (!platform_init(PLATFORM_SCRIPTED) ||
      !platform_replay_demo(args.path, args.fast, keep_summary)) {
    run.messages = platform_error();
    return run;
  }
  shell_play_as_recorded();
  if (!start_game()) {
    run.messages = platform_error();
    return run;
  }
  int32_t code = 0;
  while (run.passes < args.max_passes) {
    if (args.between_passes) args.between_passes(run.passes, &run);
    ++run.passes;
    if (!pump_pass(&code)) {
      run.exit_code = code;
      break;
    }
  }
  end_game(&run);
  return run;
}
}  // namespace

DemoRun record_demo_game(const char* path, int levels, DemoSettings settings) {
  const RecordArgs args{path, levels, settings};
  return in_child(record, &args);
}

DemoRun replay_demo(const char* path, bool fast, int max_passes, BetweenPasses between_passes) {
  const ReplayArgs args{path, fast, max_passes, between_passes};
  return in_child(replay, &args);
}
