// The scripted player's choice of keys, one policy for each level.
#include "player.h"

#include <cstdlib>

#include "game/levels.h"
#include "game/play.h"
#include "game/records.h"
#include "game/state.h"
#include "graphics/display.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/script/script.h"
#include "shell/shell.h"

namespace {
constexpr int64_t FIRST_SECOND = 1'700'000'000;  // the calendar when the game starts

constexpr int32_t STEP = 6;  // the hero's pace
constexpr int32_t HERO_W = 64;
constexpr int32_t TOP_EDGE = -50, BOTTOM_EDGE = 480;  // where the hero passes an edge
constexpr int32_t SCREEN_RIGHT = 640;
constexpr int32_t UNDER_BOTTOM = 432;  // the lowest the hero goes on a picture with a floor

// Whether the hero would be in danger after stepping from (player_x, player_y) to (x, y).
using Hazard = bool (*)(int32_t x, int32_t y);

bool no_hazard(int32_t, int32_t) { return false; }

bool within(int32_t v, int32_t low, int32_t high) { return v > low && v < high; }

// How far from an enemy's corner the hero's corner is caught, each bound exclusive.
struct Reach {
  int32_t left, right, up, down;
};
constexpr Reach WORM_REACH = {24, 44, 28, 43};   // any 64 by 48 worm
constexpr Reach RAT_REACH = {42, 42, 2, 58};     // Level 4's rats
constexpr Reach MOUTH_REACH = {42, 22, 32, 16};  // Level 5's evil fish

// Whether the hero at (x, y) is within the enemy's reach widened by the margin, for the steps
// the enemy and the hero may take before the next test.
bool in_reach(const Reach& r, int32_t enemy_x, int32_t enemy_y, int32_t margin, int32_t x,
              int32_t y) {
  return within(x, enemy_x - r.left - margin, enemy_x + r.right + margin) &&
         within(y, enemy_y - r.up - margin, enemy_y + r.down + margin);
}

struct Move {
  int32_t key, dx, dy;
};
constexpr Move LEFT = {VK_LEFT, -STEP, 0}, RIGHT = {VK_RIGHT, STEP, 0};
constexpr Move UP = {VK_UP, 0, -STEP}, DOWN = {VK_DOWN, 0, STEP};
constexpr Move STAND = {VK_CONTROL, 0, 0};  // only Levels 3 to 5 read it

// The keys that head the hero for (x, y) on the picture that shows: along the axis with the
// longer way first, then the other; where that step is unsafe, standing (where the level lets the
// hero stop), else any safe step. A hero that has just come in at the top or the bottom steps
// clear of the edge first, or the wrap would take it straight back.
Keys steer(int32_t x, int32_t y, Hazard hazard = no_hazard, bool can_stand = true) {
  if (player_y <= TOP_EDGE) return {VK_DOWN};
  if (player_y >= BOTTOM_EDGE) return {VK_UP};
  const int32_t dx = x - player_x, dy = y - player_y;
  const bool across_first = std::abs(dx) >= std::abs(dy);
  std::vector<Move> moves;
  auto toward = [&](bool across) {
    if (across && std::abs(dx) > STEP / 2) moves.push_back(dx > 0 ? RIGHT : LEFT);
    if (!across && std::abs(dy) > STEP / 2) moves.push_back(dy > 0 ? DOWN : UP);
  };
  toward(across_first);
  toward(!across_first);
  if (can_stand) moves.push_back(STAND);
  for (const Move& m : {LEFT, RIGHT, UP, DOWN}) moves.push_back(m);
  for (const Move& m : moves) {
    if (!hazard(player_x + m.dx, player_y + m.dy)) return {m.key};
  }
  return {moves.front().key};  // nothing is safe: keep going
}

// Level 1: the bottom-right marker first; then out through the bottom edge into the top row
// and right through the side edge into the top-left corner, away from the bear.
constexpr int32_t BOTTOM_RIGHT_MARKER_X = 576, BOTTOM_RIGHT_MARKER_Y = 432;
constexpr int32_t TOP_LEFT_ROWS_LOW = -43, TOP_LEFT_ROWS_HIGH = 48;  // the hero's y touching it

Keys level1_policy() {
  if (!goal2_taken) return steer(BOTTOM_RIGHT_MARKER_X, BOTTOM_RIGHT_MARKER_Y, no_hazard, false);
  if (!within(player_y, TOP_LEFT_ROWS_LOW, TOP_LEFT_ROWS_HIGH)) return {VK_DOWN};
  return {VK_RIGHT};
}

// Level 2's worms, by wanderer index: the good ones of each picture with their goal flags, and
// the evil ones.
struct Worms {
  int good[2];
  uint8_t* taken[2];
  int evil[2];
};
const Worms ABOVE_WORMS = {{0, 2}, {&goal1_taken, &goal2_taken}, {1, 3}};
const Worms UNDER_WORMS = {{4, 6}, {&goal3_taken, &goal4_taken}, {5, 7}};
const Worms& shown_worms() {
  return backdrop.curr_frame == PICTURE_LEVEL2_UNDER ? UNDER_WORMS : ABOVE_WORMS;
}

constexpr int32_t WORM_MARGIN = 8;  // a step of the hero and a few of the worm

bool level2_hazard(int32_t x, int32_t y) {
  for (int i : shown_worms().evil) {
    if (in_reach(WORM_REACH, wanderer_x[i], wanderer_y[i], WORM_MARGIN, x, y)) return true;
  }
  return false;
}

// Level 2: the nearer good worm still free on this picture; with both taken, down through the
// bottom edge to the other picture.
Keys level2_policy() {
  const Worms& w = shown_worms();
  int best = -1;
  int32_t best_way = 0;
  for (int k = 0; k < 2; ++k) {
    if (*w.taken[k]) continue;
    const int i = w.good[k];
    const int32_t way = std::abs(wanderer_x[i] - player_x) + std::abs(wanderer_y[i] - player_y);
    if (best < 0 || way < best_way) {
      best = i;
      best_way = way;
    }
  }
  if (best < 0) return steer(player_x, BOTTOM_EDGE + STEP, level2_hazard, false);
  // The middle of where the worm is taken.
  return steer(wanderer_x[best] + (WORM_REACH.right - WORM_REACH.left) / 2,
               wanderer_y[best] + (WORM_REACH.down - WORM_REACH.up) / 2, level2_hazard, false);
}

// Level 3's craft fly at this pace while they travel, and face the hero once it is in their band;
// a hero entering the band has to be out of it, or on the marker, before one can reach it.
constexpr int32_t CRAFT_PACE = 9;
constexpr int CITY_BAND_FRAMES = 9, WATER_BAND_FRAMES = 7;
constexpr int32_t MARKER_X = 288;

struct Band {
  const Sprite& craft;
  const Sprite& holding_worm;  // holding it stops the craft
  const uint8_t& goal;         // taking it stops the craft for good
  const Sprite& evil_worm;
  int32_t top, bottom;          // the hero's y strictly between these is in the band
  int32_t hit_left, hit_right;  // the span of the craft that catches
  int frames_to_cross;
};
const Band CITY_BAND = {actors[0], actors[2], goal1_taken, actors[4],       55,
                        100,       10,        150,         CITY_BAND_FRAMES};
const Band WATER_BAND = {actors[1], actors[3], goal2_taken, actors[5],        360,
                         460,       24,        136,         WATER_BAND_FRAMES};
const Band& shown_band() {
  return backdrop.curr_frame == PICTURE_LEVEL3_UNDER ? WATER_BAND : CITY_BAND;
}

bool travels(const Band& b) { return !b.goal && b.holding_worm.int_vars[2] != 1; }

// Whether the craft could reach a hero at x within this many frames.
bool craft_reaches(const Band& b, int32_t x, int frames) {
  const int32_t reach = (travels(b) ? frames * CRAFT_PACE : 0) + CRAFT_PACE;
  return x + HERO_W > b.craft.x + b.hit_left - reach && x < b.craft.x + b.hit_right + reach;
}

bool level3_hazard(int32_t x, int32_t y) {
  const Band& b = shown_band();
  if (in_reach(WORM_REACH, b.evil_worm.x, b.evil_worm.y, WORM_MARGIN, x, y)) return true;
  if (!within(y, b.top, b.bottom)) return false;
  const bool entering = !within(player_y, b.top, b.bottom);
  return craft_reaches(b, x, entering ? b.frames_to_cross : 0);
}

// An x from which the hero can go down past a craft that no longer travels.
int32_t clear_of(const Band& b) {
  const int32_t right_of = b.craft.x + b.hit_right + 2 * CRAFT_PACE;
  if (right_of <= SCREEN_RIGHT - HERO_W) return right_of;
  return b.craft.x + b.hit_left - HERO_W - 2 * CRAFT_PACE;
}

// Level 3: up to the city's marker, down past the stopped plane and through the bottom into the
// water, then down to the water's marker, entering each craft's band only while it is far off.
Keys level3_policy() {
  if (backdrop.curr_frame == PICTURE_LEVEL3_ABOVE) {
    if (!goal1_taken) return steer(MARKER_X, 0, level3_hazard);
    return steer(clear_of(CITY_BAND), BOTTOM_EDGE + STEP, level3_hazard);
  }
  return steer(MARKER_X, UNDER_BOTTOM, level3_hazard);
}

// Level 4's sewer rats chase at 3 pixels a frame; the water rats swim at 12 between x 0 and 481.
constexpr int32_t RAT_MARGIN = 12;
constexpr int32_t OPENING_X = 288;          // over the middle of the opening in the sewer floor
constexpr int32_t PAST_WATER_RATS_X = 530;  // right of anywhere a water rat can bite
constexpr int32_t ABOVE_WATER_RATS_Y = 240;

bool level4_hazard(int32_t x, int32_t y) {
  const bool in_water = backdrop.curr_frame == PICTURE_LEVEL4_UNDER;
  for (int i = in_water ? 4 : 0; i < (in_water ? 6 : 4); ++i) {
    if (in_reach(RAT_REACH, actors[i].x, actors[i].y, RAT_MARGIN, x, y)) return true;
  }
  return false;
}

// Level 4: down through the opening in the sewer floor, away from the rats; in the water above
// the water rats' lane to beyond its right end, down to the bottom, and along it to the marker.
Keys level4_policy() {
  if (backdrop.curr_frame == PICTURE_LEVEL4_ABOVE) {
    return steer(OPENING_X, BOTTOM_EDGE + STEP, level4_hazard);
  }
  if (player_y >= UNDER_BOTTOM) return steer(MARKER_X, UNDER_BOTTOM, level4_hazard);
  if (player_x >= PAST_WATER_RATS_X) return steer(player_x, UNDER_BOTTOM + STEP, level4_hazard);
  return steer(PAST_WATER_RATS_X + STEP, ABOVE_WATER_RATS_Y, level4_hazard);
}

// Level 5: the hook's state is its int_vars[0]. The hunter chases at 3 pixels a frame, the
// patroller swims at 9 between x -2 and 583 along y 288, the bait moves with the hook.
const Sprite& hook = actors[0];
const Sprite& bait = actors[1];
const Sprite& hunter = actors[2];
const Sprite& patroller = actors[3];
constexpr int32_t HOOK_MARKER_DRIFTING = 1, HOOK_DESCENDING = 2;
constexpr int32_t FLOAT_X = 239, FLOAT_Y = 182;
constexpr int32_t HUNTER_MARGIN = 10, PATROLLER_MARGIN = 20, BAIT_MARGIN = 18;
constexpr int32_t PAST_PATROLLER_X = 612;     // right of anywhere the patroller can bite
constexpr int32_t BOTTOM_MARKER_RIGHT = 137;  // the marker on the bottom is touched left of this
constexpr int32_t BOTTOM_MARKER_X = 24;       // and this is left of where the bait hangs

bool level5_hazard(int32_t x, int32_t y) {
  if (backdrop.curr_frame != PICTURE_LEVEL5_UNDER) return false;
  return in_reach(MOUTH_REACH, hunter.x, hunter.y, HUNTER_MARGIN, x, y) ||
         (!goal2_taken &&
          in_reach(MOUTH_REACH, patroller.x, patroller.y, PATROLLER_MARGIN, x, y)) ||
         in_reach(WORM_REACH, bait.x, bait.y, BAIT_MARGIN, x, y);
}

// Level 5: the bird touches the floating marker and dives at once, beyond the patroller's reach,
// which lays the marker on the bottom; the fish goes down to the bottom and round through the
// side edge to the marker before the hook hauls it away. Should the hook win, up to fetch it
// again.
Keys level5_policy() {
  const int32_t hook_state = hook.int_vars[0];
  const bool marker_down = hook_state == HOOK_DESCENDING;
  if (backdrop.curr_frame == PICTURE_LEVEL5_ABOVE) {
    if (marker_down || hook_state == HOOK_MARKER_DRIFTING) {
      return steer(PAST_PATROLLER_X, BOTTOM_EDGE + STEP, level5_hazard);
    }
    return steer(FLOAT_X, FLOAT_Y, level5_hazard);
  }
  if (!marker_down) return steer(player_x, TOP_EDGE - STEP, level5_hazard);
  if (player_y < UNDER_BOTTOM) {
    if (player_x < PAST_PATROLLER_X && !goal2_taken) {
      return steer(PAST_PATROLLER_X, FLOAT_Y, level5_hazard);
    }
    return steer(player_x, UNDER_BOTTOM + STEP, level5_hazard);
  }
  if (player_x > BOTTOM_MARKER_RIGHT) {
    return steer(SCREEN_RIGHT + STEP, UNDER_BOTTOM, level5_hazard);
  }
  return steer(BOTTOM_MARKER_X, UNDER_BOTTOM, level5_hazard);
}

}  // namespace

const LevelRun LEVEL_RUN[LEVEL_RUNS] = {
    {"Level 1", STATE_LEVEL1, PICTURE_LEVEL1, 288, 216, true, level1_policy},
    {"Level 2", STATE_LEVEL2, PICTURE_LEVEL2_ABOVE, 288, 216, true, level2_policy},
    {"Level 3", STATE_LEVEL3, PICTURE_LEVEL3_ABOVE, 288, 216, true, level3_policy},
    {"Level 4", STATE_LEVEL4, PICTURE_LEVEL4_ABOVE, 288, 0, true, level4_policy},
    {"Level 5", STATE_LEVEL5, PICTURE_LEVEL5_ABOVE, 288, 0, false, level5_policy},
};

const LevelRun* level_running() {
  for (const LevelRun& level : LEVEL_RUN) {
    if (level.state == game_state) return &level;
  }
  return nullptr;
}

Keys player_keys() {
  const LevelRun* level = level_running();
  return level ? level->policy() : Keys{};
}

bool pass_holding(const Keys& keys) {
  script_set_time(FIRST_SECOND + script_ticks() / 1000);
  script_release_all_keys();
  for (int32_t vk : keys) script_set_key(vk, true);
  int32_t exit_code = 0;
  const bool ran = pump_pass(&exit_code);
  script_release_all_keys();
  return ran;
}

bool press(int32_t vk) {
  platform_post_message(WM_KEYDOWN, static_cast<uint32_t>(vk), 0);
  const bool ran = pass_holding({vk});
  platform_post_message(WM_KEYUP, static_cast<uint32_t>(vk), 0);
  return ran;
}
