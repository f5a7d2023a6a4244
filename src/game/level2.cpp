// Level 2: four worms wander on each of two pictures, above and under the water. The good worms
// are the goals, the evil ones catch the hero.
#include "audio/sound.h"
#include "game/assets.h"
#include "game/levels.h"
#include "game/play.h"
#include "game/random.h"
#include "game/records.h"
#include "game/state.h"

namespace {
// One sprite is drawn at every good worm's place, and a clone of it at every evil worm's.
Sprite& good_worm = actors[0];
Sprite& evil_worm = actors[1];

constexpr int32_t START_X = 288, START_Y = 216;
constexpr int32_t WORM_WIDTH = 64, WORM_HEIGHT = 48, WORM_FRAMES = 14;
constexpr uint32_t WORM_ATTRIBUTES = SPRITE_VISIBLE | SPRITE_MULTI_ANIM;
constexpr int32_t PICTURES_PER_WORM = 7;
constexpr int32_t EVIL_FIRST_FRAME = 0, GOOD_FIRST_FRAME = 7;
constexpr int32_t EVIL_ANIMATION = 0, GOOD_ANIMATION = 1;
constexpr int32_t ANIM_SPEED = 2;
constexpr int32_t WANDER_DIRECTIONS = 4;  // step_and_wrap's right, left, up, down

// The worms of one picture: wanderer indices, and the goal flag each good worm sets.
struct GoodWorm {
  int index;
  uint8_t* taken;
};
struct PictureWorms {
  GoodWorm good[2];
  int evil[2];
};
const PictureWorms ABOVE_WORMS = {{{0, &goal1_taken}, {2, &goal2_taken}}, {1, 3}};
const PictureWorms UNDER_WORMS = {{{4, &goal3_taken}, {6, &goal4_taken}}, {5, 7}};

bool under_water() { return backdrop.curr_frame == PICTURE_LEVEL2_UNDER; }
const PictureWorms& shown_worms() { return under_water() ? UNDER_WORMS : ABOVE_WORMS; }

// Reseeding by the second means that every frame of one second repeats the same draws.
void reseed() { game_srand(static_cast<uint32_t>(game_time())); }
bool coin() { return game_rand() % 2 == 1; }
void new_direction(int i) {
  reseed();
  wanderer_dir[i] = game_rand() % WANDER_DIRECTIONS;
}

// Worms 2 and 3 share one coin.
void draw_directions() {
  reseed();
  if (coin()) new_direction(0);
  reseed();
  if (coin()) new_direction(1);
  if (coin()) {
    new_direction(2);
    new_direction(3);
  }
  for (int i = 4; i < WANDERER_COUNT; ++i) {
    if (coin()) new_direction(i);
  }
}

bool touches(int i) { return boxes_overlap(wanderer_x[i], wanderer_y[i], player_x, player_y); }

// Every worm wanders, whichever picture shows; only the shown picture's worms touch the hero.
// The tests only set flags, so their order changes nothing.
void play() {
  game_animate(&good_worm);
  game_animate(&evil_worm);
  draw_directions();
  for (int i = 0; i < WANDERER_COUNT; ++i)
    step_and_wrap(wanderer_dir[i], &wanderer_x[i], &wanderer_y[i]);
  const PictureWorms& worms = shown_worms();
  for (const GoodWorm& g : worms.good) {
    if (touches(g.index)) *g.taken = 1;
  }
  for (int i : worms.evil) {
    if (touches(i)) play_caught();
  }
  if (goal1_taken && goal2_taken && goal3_taken && goal4_taken) play_all_goals_taken();
}

void draw_at_worm(Sprite* sprite, int i) {
  sprite_set_pos(sprite, wanderer_x[i], wanderer_y[i]);
  game_draw(sprite);
}

void draw() {
  const PictureWorms& worms = shown_worms();
  for (const GoodWorm& g : worms.good) {
    if (!*g.taken) draw_at_worm(&good_worm, g.index);
  }
  for (int i : worms.evil) draw_at_worm(&evil_worm, i);
}

// Leaving through the top or the bottom changes to the other picture, whichever shows; from an
// end screen it leads under the water.
void edges() {
  if (wrap_vertical()) {
    backdrop.curr_frame = under_water() ? PICTURE_LEVEL2_ABOVE : PICTURE_LEVEL2_UNDER;
  } else {
    wrap_horizontal();
  }
}

void after_win() { next_level_setup(STATE_LEVEL3); }

constexpr LevelRules LEVEL2 = {under_water, play, draw, false, edges, after_win};
}  // namespace

// The wanderers are left as they are: a new game puts them back, so every Level 2 starts with
// them where they started. goal3_taken and goal4_taken are still 0 from the game's start, and
// player_dir keeps Level 1's last heading.
void level2_setup() {
  game_state = STATE_LEVEL2;
  backdrop.curr_frame = PICTURE_LEVEL2_ABOVE;
  sprite_destroy(&actors[0]);  // the bear
  paused = lost = advance_requested = won = 0;
  goal1_taken = goal2_taken = 0;
  player_x = START_X;
  player_y = START_Y;

  if (game_create_sprite(&good_worm, 1, 1, WORM_WIDTH, WORM_HEIGHT, WORM_FRAMES, WORM_ATTRIBUTES)) {
    game_load_numbered_frames(&good_worm, "images\\worm\\evil0%i.bmp", EVIL_FIRST_FRAME,
                              PICTURES_PER_WORM, 1);
    game_load_numbered_frames(&good_worm, "images\\worm\\good0%i.bmp", GOOD_FIRST_FRAME,
                              PICTURES_PER_WORM, 1);
  }
  game_load_cycle(&good_worm, EVIL_ANIMATION, EVIL_FIRST_FRAME);
  game_load_cycle(&good_worm, GOOD_ANIMATION, GOOD_FIRST_FRAME);
  sprite_set_animation(&good_worm, GOOD_ANIMATION);
  sprite_set_anim_speed(&good_worm, ANIM_SPEED);
  sprite_clone(&good_worm, &evil_worm);
  sprite_set_animation(&evil_worm, EVIL_ANIMATION);
  sprite_set_anim_speed(&evil_worm, ANIM_SPEED);

  sound_delete(level_sound);
  level_sound = game_load_sound("SOUNDS\\beatL2.wav");
}

int32_t level2_frame() { return play_frame(LEVEL2); }
