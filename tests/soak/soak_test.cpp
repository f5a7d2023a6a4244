// A long run of the real game in scripted mode, under a player who mixes the scripted player's
// purposeful play with careless play: random keys, long holds, pauses, F2 and Q, lives lost. Every
// screen is reached many times while the sanitizers watch each frame, and resident memory is
// followed from the end of the first complete game on. MW_SOAK_FRAMES sets the length (`make soak`
// runs the long form); the counts and the memory figures are printed.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "game_fixture.h"
#include "player.h"

// AddressSanitizer holds freed blocks back (256 MB of them) to catch their use after free, and
// the level set-ups free a few megabytes each time: held to 1 MB here, the quarantine is full
// early, so that resident memory measures the game rather than the quarantine filling.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name the runtime asks for.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=1"; }

namespace {
constexpr int DEFAULT_FRAMES = 20000;
constexpr uint32_t SEED = 11;
constexpr int MEMORY_SAMPLE_FRAMES = 500;
constexpr double MEMORY_GROWTH_ALLOWED = 0.05;

enum Screen {
  SCREEN_TITLE,
  SCREEN_LEVEL1,  // through SCREEN_LEVEL1 + 4
  SCREEN_PAUSE = SCREEN_LEVEL1 + LEVEL_RUNS,
  SCREEN_WIN,
  SCREEN_LOSE,
  SCREEN_COUNT
};
const char* const SCREEN_NAMES[SCREEN_COUNT] = {"title",   "Level 1",     "Level 2",
                                                "Level 3", "Level 4",     "Level 5",
                                                "pause",   "win picture", "lose picture"};

Screen screen_now() {
  if (game_state == STATE_TITLE) return SCREEN_TITLE;
  if (won) return SCREEN_WIN;
  if (lost) return SCREEN_LOSE;
  if (paused) return SCREEN_PAUSE;
  const LevelRun* level = level_running();
  return Screen(SCREEN_LEVEL1 + (level ? level - LEVEL_RUN : 0));
}

long resident_kb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

int frames_asked() {
  const char* asked = std::getenv("MW_SOAK_FRAMES");
  return asked && std::atoi(asked) > 0 ? std::atoi(asked) : DEFAULT_FRAMES;
}

constexpr int32_t PAUSE_KEYS[] = {'P', VK_F1, VK_ESCAPE, VK_PAUSE};
constexpr int32_t PLAY_KEYS[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_CONTROL};
constexpr int32_t ANY_KEYS[] = {VK_SPACE, VK_RETURN, 'A', 'Z', VK_LEFT, VK_F2, 'Q'};

// What the careless player does in a level for a while.
enum Act { ACT_PLAY, ACT_RANDOM, ACT_HOLD, ACT_PAUSE, ACT_LEAVE };

// A game is played with care (the scripted player, now and then a pause or a short slip) or
// recklessly (random keys, long holds, leaving for the title), chosen at each start.
struct Mood {
  int play, random, hold, pause;  // weights in per cent; the rest leaves the level
};
constexpr Mood CAREFUL = {90, 2, 0, 8};
constexpr Mood RECKLESS = {40, 25, 20, 5};
constexpr int RECKLESS_GAMES_PERCENT = 35;

class SoakPlayer {
 public:
  // One pass of the pump chosen for the screen that shows; false when the game asked to quit.
  bool pass() {
    switch (screen_now()) {
      case SCREEN_TITLE: return on_title();
      case SCREEN_WIN:
      case SCREEN_LOSE: return on_picture();
      case SCREEN_PAUSE: return on_pause();
      default: return in_play();
    }
  }

 private:
  int below(int n) { return int(rng_() % uint32_t(n)); }
  template <size_t N>
  int32_t any_of(const int32_t (&keys)[N]) {
    return keys[below(int(N))];
  }

  // Up and down for a while, then Enter on Play; never Enter on Quit.
  bool on_title() {
    if (below(4) == 0) return press(below(2) ? VK_UP : VK_DOWN);
    if (menu_choice != 0) return press(VK_UP);
    reckless_ = below(100) < RECKLESS_GAMES_PERCENT;
    left_ = 0;
    return pass_holding({VK_RETURN});
  }

  // The win and lose pictures stay a while, then any key, F2 or Q leaves them.
  bool on_picture() {
    if (below(8) != 0) return pass_holding({});
    const int32_t key = any_of(ANY_KEYS);
    return below(2) ? press(key) : pass_holding({key});
  }

  bool on_pause() {
    if (below(10) != 0) return pass_holding({});
    return press(any_of(PAUSE_KEYS));
  }

  void choose_act() {
    const Mood& m = reckless_ ? RECKLESS : CAREFUL;
    const int roll = below(100);
    if (roll < m.play) {
      act_ = ACT_PLAY;
      left_ = 50 + below(250);
    } else if (roll < m.play + m.random) {
      act_ = ACT_RANDOM;
      left_ = 5 + below(reckless_ ? 100 : 15);
    } else if (roll < m.play + m.random + m.hold) {
      act_ = ACT_HOLD;
      left_ = 100 + below(300);
      held_ = {any_of(PLAY_KEYS)};
    } else if (roll < m.play + m.random + m.hold + m.pause) {
      act_ = ACT_PAUSE;
      left_ = 1;
    } else {
      act_ = ACT_LEAVE;
      left_ = 1;
    }
  }

  bool in_play() {
    if (left_ == 0) choose_act();
    --left_;
    switch (act_) {
      case ACT_PLAY: return pass_holding(player_keys());
      case ACT_RANDOM:
        if (held_.empty() || below(5) == 0) {
          held_.clear();
          for (int32_t key : PLAY_KEYS) {
            if (below(3) == 0) held_.push_back(key);
          }
        }
        return pass_holding(held_);
      case ACT_HOLD: return pass_holding(held_);
      case ACT_PAUSE: return press(any_of(PAUSE_KEYS));
      case ACT_LEAVE: return pass_holding({below(2) ? VK_F2 : int32_t('Q')});
    }
    return false;
  }

  std::mt19937 rng_{SEED};
  bool reckless_ = false;
  Act act_ = ACT_PLAY;
  int left_ = 0;
  Keys held_;
};
}  // namespace

using SoakTest = GameTest;

TEST_F(SoakTest, EveryScreenIsReachedManyTimesAndMemoryStaysFlat) {
  const int frames = frames_asked();
  SoakPlayer player;
  int reached[SCREEN_COUNT] = {};
  int returns_to_title = 0, complete_games = 0;
  // Resident memory is compared at the same place of every game, its return to the title, where
  // only the title's pictures are loaded; in between it rises and falls with each level's.
  long baseline_kb = 0, title_most_kb = 0, peak_kb = 0;
  Screen shown = screen_now();
  Screen last_level = shown;
  for (int frame = 1; frame <= frames; ++frame) {
    ASSERT_TRUE(player.pass()) << "frame " << frame << ": the game asked to quit";
    const Screen now = screen_now();
    if (now >= SCREEN_LEVEL1 && now < SCREEN_PAUSE) last_level = now;
    if (now != shown) {
      ++reached[now];
      if (now == SCREEN_TITLE) {
        ++returns_to_title;
        // A game is complete when Level 5's win picture was left for the title.
        if (shown == SCREEN_WIN && last_level == SCREEN_LEVEL1 + LEVEL_RUNS - 1 &&
            ++complete_games == 1) {
          baseline_kb = title_most_kb = peak_kb = resident_kb();
        }
        if (baseline_kb > 0) title_most_kb = std::max(title_most_kb, resident_kb());
      }
      shown = now;
    }
    if (baseline_kb > 0 && frame % MEMORY_SAMPLE_FRAMES == 0)
      peak_kb = std::max(peak_kb, resident_kb());
  }
  const long final_kb = resident_kb();
  peak_kb = std::max(peak_kb, final_kb);

  std::printf("soak: %d frames, seed %u\n", frames, SEED);
  for (int s = 0; s < SCREEN_COUNT; ++s)
    std::printf("  %-13s reached %6d times\n", SCREEN_NAMES[s], reached[s]);
  std::printf("  returns to the title %d, complete games %d\n", returns_to_title, complete_games);
  auto growth = [&](long kb) {
    return baseline_kb ? 100.0 * double(kb - baseline_kb) / double(baseline_kb) : 0.0;
  };
  std::printf(
      "  resident memory at the title after the first complete game %ld kB; at later returns to "
      "the title "
      "at most %ld kB (%+.1f%%); in play at most %ld kB (%+.1f%%); at the end %ld kB\n",
      baseline_kb, title_most_kb, growth(title_most_kb), peak_kb, growth(peak_kb), final_kb);

  for (int s = 0; s < SCREEN_COUNT; ++s) EXPECT_GE(reached[s], 2) << SCREEN_NAMES[s];
  ASSERT_GE(complete_games, 1);
  EXPECT_LE(double(title_most_kb), double(baseline_kb) * (1 + MEMORY_GROWTH_ALLOWED));
}
