// A scripted player for tests and recordings that run the real game in scripted mode. It reads the
// game's state, as a player watches the screen, to choose the keys it holds; it never moves a
// sprite or sets a flag. Keys arrive as a player's would: held for whole frames, and key-down
// messages through the pump. The calendar runs with the frame clock, so that Level 2's worms turn
// as often as in a real game.
#pragma once

#include <cstdint>
#include <vector>

using Keys = std::vector<int32_t>;

// How each level begins, and the player's choice of keys for it.
struct LevelRun {
  const char* name;
  int32_t state;
  int32_t first_picture;
  int32_t start_x, start_y;
  bool has_sound;  // its win plays the level's sound
  Keys (*policy)();
};
constexpr int LEVEL_RUNS = 5;
extern const LevelRun LEVEL_RUN[LEVEL_RUNS];  // in the order they are played

// The level that runs now, or null on the title.
const LevelRun* level_running();

// The keys that play the level running now towards its win; none outside the levels.
Keys player_keys();

// One pass of the pump with these keys held (and let go after it), the calendar going on with the
// frame clock. False when the pass took the quit request.
bool pass_holding(const Keys& keys);

// A key pressed for one pass and let go: its key-up message reaches the window with the next pass.
bool press(int32_t vk);
