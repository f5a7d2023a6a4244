// Level 4: sewer rats chase the bird; water rats swim to and fro under the sewers, where the one
// goal marker lies on the bottom.
#include "audio/sound.h"
#include "game/assets.h"
#include "game/levels.h"
#include "game/play.h"
#include "game/records.h"
#include "game/state.h"

namespace {
// actors[0] to [3] live in the sewers, [4] and [5] in the water; all share actors[0]'s pictures.
constexpr int SEWER_RATS = 4;
constexpr int FIRST_WATER_RAT = 4;

constexpr int32_t START_X = 288, START_Y = 0;
constexpr int32_t RAT_WIDTH = 64, RAT_HEIGHT = 120, RAT_FRAMES = 2;
constexpr uint32_t RAT_ATTRIBUTES = SPRITE_SINGLE_FRAME | SPRITE_VISIBLE;
// A rat's frame is the way it faces; a water rat's is also the way it swims.
constexpr int32_t FACE_LEFT = 0, FACE_RIGHT = 1;

struct RatStart {
  int32_t x, y, frame;
};
constexpr RatStart RAT_STARTS[ACTOR_COUNT] = {
    {1, 100, FACE_RIGHT},  {576, 100, FACE_LEFT}, {1, 300, FACE_RIGHT},
    {576, 300, FACE_LEFT}, {1, 300, FACE_RIGHT},  {576, 300, FACE_LEFT},
};

constexpr int32_t SEWER_RAT_STEP = 3;
constexpr int32_t WATER_RAT_STEP = 12;
constexpr int32_t WATER_RAT_LEFT_END = 0, WATER_RAT_RIGHT_END = 480;

// The rat's bite, against the hero's top-left corner: x within (rat.x - 42, rat.x + 42), y within
// (rat.y - 2, rat.y + 58). The hero's own size plays no part.
constexpr int32_t BITE_RIGHT = 42, BITE_LEFT = 22, BITE_BOTTOM = 58, BITE_TOP = 62;
constexpr int32_t BITE_HERO_SIZE = 64;

constexpr int32_t MARKER_X = 288, MARKER_Y = 432;
constexpr int32_t DIGIT_SHOWN = 9;

// The sewer floor is open for a hero x strictly between these.
constexpr int32_t OPENING_LEFT = 128, OPENING_RIGHT = 410;
constexpr int32_t SCREEN_BOTTOM = 480;  // y at or past which the bird drops through the opening
constexpr int32_t ABOVE_TOP = -50;      // y at or past which the fish leaves the water upwards
constexpr int32_t SEWER_TOP = 0;
constexpr int32_t FLOOR_Y = 432;  // the hero standing on the floor or on the water's bottom

bool in_water() { return backdrop.curr_frame == PICTURE_LEVEL4_UNDER; }
bool in_sewers() { return backdrop.curr_frame == PICTURE_LEVEL4_ABOVE; }

// Three pixels towards the hero along the axis where it is farther (across on a tie); a rat on
// the hero's line steps down or right.
void sewer_rat_chase(Sprite& rat) {
  int32_t x = rat.x, y = rat.y;
  if (abs_diff(player_x, x) < abs_diff(player_y, y)) {
    y += y > player_y ? -SEWER_RAT_STEP : SEWER_RAT_STEP;
  } else {
    x += x > player_x ? -SEWER_RAT_STEP : SEWER_RAT_STEP;
  }
  sprite_set_pos(&rat, x, y);
}

void water_rat_swim(Sprite& rat) {
  rat.x += rat.curr_frame == FACE_RIGHT ? WATER_RAT_STEP : -WATER_RAT_STEP;
  if (rat.x <= WATER_RAT_LEFT_END && rat.curr_frame == FACE_LEFT) {
    rat.curr_frame = FACE_RIGHT;
  } else if (rat.x >= WATER_RAT_RIGHT_END && rat.curr_frame == FACE_RIGHT) {
    rat.curr_frame = FACE_LEFT;
  }
}

bool bites(const Sprite& rat) {
  return player_x < rat.x + BITE_RIGHT && player_x + BITE_HERO_SIZE > rat.x + BITE_LEFT &&
         player_y < rat.y + BITE_BOTTOM && player_y + BITE_HERO_SIZE > rat.y + BITE_TOP;
}

// A catch sets the lose picture, so the rats after it, and the marker, no longer count.
void play() {
  game_animate(&markers);
  for (int i = 0; i < SEWER_RATS; ++i) sewer_rat_chase(actors[i]);
  for (int i = FIRST_WATER_RAT; i < ACTOR_COUNT; ++i) water_rat_swim(actors[i]);
  for (int i = 0; i < SEWER_RATS; ++i) {
    if (in_sewers() && bites(actors[i])) play_caught();
  }
  for (int i = FIRST_WATER_RAT; i < ACTOR_COUNT; ++i) {
    if (in_water() && bites(actors[i])) play_caught();
  }
  if (in_water() && marker_touch()) goal2_taken = 1;
  if (goal2_taken) play_all_goals_taken();
}

void draw() {
  if (in_sewers()) {
    for (int i = 0; i < SEWER_RATS; ++i) game_draw(&actors[i]);
  } else {
    for (int i = FIRST_WATER_RAT; i < ACTOR_COUNT; ++i) game_draw(&actors[i]);
    if (!goal2_taken) game_draw(&markers);
  }
  game_draw(&digits);
}

// The bird drops through the opening into the water and the fish comes up through it; the top
// of the sewers, the floor beside the opening and the water's bottom are walls.
void edges() {
  const bool over_opening = player_x > OPENING_LEFT && player_x < OPENING_RIGHT;
  if (player_y >= SCREEN_BOTTOM && over_opening && in_sewers()) {
    player_y = ABOVE_TOP;
    backdrop.curr_frame = PICTURE_LEVEL4_UNDER;
  } else if (player_y <= ABOVE_TOP && in_water()) {
    player_y = SCREEN_BOTTOM;
    backdrop.curr_frame = PICTURE_LEVEL4_ABOVE;
    if (player_x < OPENING_LEFT || player_x > OPENING_RIGHT) player_x = START_X;
  } else if (!wrap_horizontal()) {
    if (player_y <= SEWER_TOP && in_sewers()) {
      player_y = SEWER_TOP;
    } else if (player_y >= FLOOR_Y &&
               (in_water() || player_x < OPENING_LEFT || player_x > OPENING_RIGHT)) {
      player_y = FLOOR_Y;
    }
  }
}

void after_win() { next_level_setup(STATE_LEVEL5); }

constexpr LevelRules LEVEL4 = {in_water, play, draw, true, edges, after_win};
}  // namespace

void level4_setup() {
  sound_delete(level_sound);
  level_sound = game_load_sound("SOUNDS\\beatL4.wav");
  // lost stays as Level 3 left it.
  play_clear_flags();
  actors_release();

  game_state = STATE_LEVEL4;
  backdrop.curr_frame = PICTURE_LEVEL4_ABOVE;
  player_dir = DIR_NONE;
  player_x = START_X;
  player_y = START_Y;

  Sprite& rat = actors[0];
  if (game_create_sprite(&rat, RAT_STARTS[0].x, RAT_STARTS[0].y, RAT_WIDTH, RAT_HEIGHT, RAT_FRAMES,
                         RAT_ATTRIBUTES)) {
    game_load_frame(&rat, "images\\rat\\ratL.bmp", FACE_LEFT);
    game_load_frame(&rat, "images\\rat\\ratR.bmp", FACE_RIGHT);
  }
  rat.curr_frame = RAT_STARTS[0].frame;
  for (int k = 1; k < ACTOR_COUNT; ++k) {
    sprite_clone(&rat, &actors[k]);
    actors[k].curr_frame = RAT_STARTS[k].frame;
  }
  for (int k = 1; k < ACTOR_COUNT; ++k)
    sprite_set_pos(&actors[k], RAT_STARTS[k].x, RAT_STARTS[k].y);
  sprite_set_pos(&markers, MARKER_X, MARKER_Y);
  digits.curr_frame = DIGIT_SHOWN;
}

int32_t level4_frame() { return play_frame(LEVEL4); }
