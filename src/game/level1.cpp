// Level 1: a bear chases the hero, and the markers in two opposite corners are the goals.
#include "audio/sound.h"
#include "game/assets.h"
#include "game/captions.h"
#include "game/levels.h"
#include "game/play.h"
#include "game/records.h"
#include "game/state.h"

namespace {
Sprite& bear = actors[0];

constexpr int32_t WATER_LINE = 216;  // the hero is Marlo while its top edge lies below this
constexpr int32_t START_X = 288, START_Y = 216;
constexpr int32_t BEAR_WIDTH = 128, BEAR_HEIGHT = 96, BEAR_FRAMES = 7;
constexpr uint32_t BEAR_ATTRIBUTES = 0x40 | SPRITE_VISIBLE | SPRITE_MULTI_ANIM;
constexpr int32_t BEAR_ANIMATION = 1;
constexpr int32_t ANIM_SPEED = 2;

// The bear's body within its 128 by 96 picture: [26, 77) across, [20, 63) down.
constexpr int32_t BEAR_BODY_LEFT = 26, BEAR_BODY_RIGHT = 77;
constexpr int32_t BEAR_BODY_TOP = 20, BEAR_BODY_BOTTOM = 63;

struct Goal {
  uint8_t* taken;
  int32_t marker_x, marker_y;
  int32_t left, right, top, bottom;  // the hero touches when it overlaps these, exclusive
};
const Goal GOALS[] = {
    {&goal1_taken, 1, 1, 5, 64, 5, 48},
    {&goal2_taken, 576, 432, 581, 639, 437, 474},
};

bool below_water_line() { return player_y > WATER_LINE; }

// One pixel towards the hero's corner, along the axis where it is farther (x on a tie).
void bear_step() {
  int32_t bx = bear.x, by = bear.y;
  if (abs_diff(player_x, bx) < abs_diff(player_y, by)) {
    by += by > player_y ? -1 : 1;
  } else {
    bx += bx > player_x ? -1 : 1;
  }
  sprite_set_pos(&bear, bx, by);
}

void play() {
  game_animate(&bear);
  game_animate(&markers);
  bear_step();
  if (hero_overlaps(bear.x + BEAR_BODY_LEFT, bear.x + BEAR_BODY_RIGHT, bear.y + BEAR_BODY_TOP,
                    bear.y + BEAR_BODY_BOTTOM)) {
    play_caught();
  }
  for (const Goal& g : GOALS) {
    if (hero_overlaps(g.left, g.right, g.top, g.bottom)) *g.taken = 1;
  }
  if (goal1_taken && goal2_taken) play_all_goals_taken();
}

void draw() {
  game_draw(&bear);
  for (const Goal& g : GOALS) {
    sprite_set_pos(&markers, g.marker_x, g.marker_y);
    if (!*g.taken) game_draw(&markers);
  }
}

// The hero leaves one edge and comes back at the opposite one, on the same picture.
void edges() {
  if (!wrap_vertical()) wrap_horizontal();
}

void after_win() { next_level_setup(STATE_LEVEL2); }

constexpr LevelRules LEVEL1 = {below_water_line, play, draw, false, edges, after_win};
}  // namespace

int32_t level1_setup() {
  game_state = STATE_LEVEL1;
  player_dir = DIR_NONE;
  sprite_destroy(&marlo_sprite);
  sprite_destroy(&wren_sprite);
  bool created = heroes_create(PLAY_HEROES);
  if (game_create_sprite(&bear, 1, 1, BEAR_WIDTH, BEAR_HEIGHT, BEAR_FRAMES, BEAR_ATTRIBUTES)) {
    game_load_numbered_frames(&bear, "images\\bear\\bear0%i.bmp", 0, BEAR_FRAMES, 1);
  } else {
    created = false;
  }
  heroes_set_up_animation();
  game_load_cycle(&bear, BEAR_ANIMATION, 0);
  sprite_set_animation(&bear, BEAR_ANIMATION);
  sprite_set_anim_speed(&bear, ANIM_SPEED);

  backdrop.curr_frame = PICTURE_LEVEL1;
  player_x = START_X;
  player_y = START_Y;
  goal4_taken = goal3_taken = goal2_taken = goal1_taken = 0;
  advance_requested = won = lost = paused = 0;
  wanderers_reset();
  sound_play(here_we_go_sound, 0);
  caption_start_call_played();
  return created ? 1 : 0;
}

int32_t level1_frame() { return play_frame(LEVEL1); }
