// Level 5: the bird fetches the floating marker, which sinks to the bottom, where a hook baited
// with an evil worm comes down to haul it away unless the fish takes it first. Under water one
// evil fish hunts the hero and a second one patrols.
#include "audio/sound.h"
#include "game/assets.h"
#include "game/levels.h"
#include "game/play.h"
#include "game/records.h"
#include "game/state.h"

namespace {
Sprite& hook = actors[0];
Sprite& worm = actors[1];
Sprite& hunter = actors[2];
Sprite& patroller = actors[3];

// The hook's int_vars[0]; sprite_create clears it, so the level starts waiting.
enum : int32_t {
  HOOK_WAITING = 0,
  HOOK_MARKER_DRIFTING = 1,
  HOOK_DESCENDING = 2,
  HOOK_RISING = 3,
};
constexpr int HOOK_STATE = 0;

constexpr int32_t START_X = 288, START_Y = 0;
constexpr int32_t FISH_WIDTH = 64, FISH_HEIGHT = 48;

constexpr int32_t HOOK_X = 61, HOOK_PARKED_Y = -97;  // just above the screen
constexpr int32_t HOOK_WIDTH = 64, HOOK_HEIGHT = 98;
constexpr uint32_t HOOK_ATTRIBUTES = SPRITE_SINGLE_FRAME | SPRITE_VISIBLE;
constexpr int32_t HOOK_DOWN_STEP = 3, HOOK_LOWEST_Y = 393, HOOK_UP_STEP = 15;

// The worm hangs this far from the hook's corner.
constexpr int32_t BAIT_DX = 16, BAIT_DY = 45;
constexpr int32_t WORM_FRAMES = 7, WORM_ANIMATION = 0, WORM_ANIM_SPEED = 5;

constexpr uint32_t FISH_ATTRIBUTES = SPRITE_MULTI_ANIM | SPRITE_VISIBLE;
constexpr int32_t HUNTER_FRAMES = 14, HUNTER_LEFT_FIRST_FRAME = 7, FRAMES_PER_SIDE = 7;
constexpr int32_t HUNTER_ANIM_SPEED = 2, HUNTER_STEP = 3;
// A fish's animation is the way it swims.
constexpr int32_t SWIM_LEFT = 0, SWIM_RIGHT = 1;
constexpr int32_t PATROL_X = 250, PATROL_Y = 288, PATROL_STEP = 9;
constexpr int32_t PATROL_LEFT_END = 0, PATROL_RIGHT_END = 576;
// The mouth of either evil fish, from its corner: the one point of it that bites.
constexpr int32_t MOUTH_DX = 22, MOUTH_DY = 16;

// Where the marker floats, the column it sinks down and how deep, and where it then lies.
constexpr int32_t FLOAT_X = 239, FLOAT_Y = 182;
constexpr int32_t SINK_X = 74, SINK_END_Y = 640, BOTTOM_Y = 432;

constexpr int32_t SCREEN_BOTTOM = 480;  // y at or past which the bird dives in
constexpr int32_t ABOVE_TOP = -50;      // y at or past which the fish flies out
constexpr int32_t SKY_TOP = 0;
constexpr int32_t FLOOR_Y = 432;  // the fish on the bottom

bool under_water() { return backdrop.curr_frame == PICTURE_LEVEL5_UNDER; }
bool above_water() { return backdrop.curr_frame == PICTURE_LEVEL5_ABOVE; }

int32_t& hook_state() { return hook.int_vars[HOOK_STATE]; }

void place_bait() { sprite_set_pos(&worm, hook.x + BAIT_DX, hook.y + BAIT_DY); }

void rise() {
  markers.y -= HOOK_UP_STEP;
  hook.y -= HOOK_UP_STEP;
  worm.y -= HOOK_UP_STEP;
  if (hook.y <= HOOK_PARKED_Y) {
    sprite_set_pos(&hook, HOOK_X, HOOK_PARKED_Y);
    hook_state() = HOOK_WAITING;
  }
}

void descend() {
  sprite_set_pos(&markers, SINK_X, BOTTOM_Y);
  hook.y += HOOK_DOWN_STEP;
  if (hook.y >= HOOK_LOWEST_Y) {
    hook_state() = HOOK_RISING;
    rise();
  }
}

void start_descent() {
  hook_state() = HOOK_DESCENDING;
  descend();
}

// The touched marker drifts left along the surface, then sinks; a dive lays it on the bottom at
// once.
void drift() {
  if (under_water()) {
    start_descent();
    return;
  }
  if (!above_water()) return;
  if (markers.x > SINK_X && markers.x <= FLOAT_X && markers.y == FLOAT_Y) {
    markers.x -= 1;
  } else if (markers.x == SINK_X) {
    if (markers.y >= FLOAT_Y && markers.y < SINK_END_Y) markers.y += 1;
    if (markers.y == SINK_END_Y) start_descent();
  }
}

void hook_step() {
  switch (hook_state()) {
    case HOOK_WAITING:
      if (!above_water()) break;
      sprite_set_pos(&markers, FLOAT_X, FLOAT_Y);
      if (marker_touch()) {
        hook_state() = HOOK_MARKER_DRIFTING;
        drift();
      }
      break;
    case HOOK_MARKER_DRIFTING: drift(); break;
    case HOOK_DESCENDING: descend(); break;
    case HOOK_RISING: rise(); break;
    default: break;
  }
}

// Three pixels towards the hero along the axis where it is farther (across on a tie), turning
// only when it swims across.
void hunter_chase() {
  if (abs_diff(player_x, hunter.x) < abs_diff(player_y, hunter.y)) {
    hunter.y += hunter.y > player_y ? -HUNTER_STEP : HUNTER_STEP;
    return;
  }
  const int32_t way = hunter.x > player_x ? SWIM_LEFT : SWIM_RIGHT;
  if (hunter.curr_animation != way) sprite_set_animation(&hunter, way);
  hunter.x += way == SWIM_LEFT ? -HUNTER_STEP : HUNTER_STEP;
}

// The turn is written straight into the animation, so its sequence goes on where it was.
void patroller_swim() {
  if (patroller.curr_animation == SWIM_LEFT) {
    patroller.x -= PATROL_STEP;
    if (patroller.x <= PATROL_LEFT_END) patroller.curr_animation = SWIM_RIGHT;
  } else {
    patroller.x += PATROL_STEP;
    if (patroller.x >= PATROL_RIGHT_END) patroller.curr_animation = SWIM_LEFT;
  }
}

// Whether the point lies strictly inside a box of the hero's size with its corner at (bx, by).
bool inside_hero_sized_box(int32_t px, int32_t py, int32_t bx, int32_t by) {
  return bx + hero->width > px && bx < px && by + hero->height > py && by < py;
}

bool bites_hero(const Sprite& fish) {
  return inside_hero_sized_box(fish.x + MOUTH_DX, fish.y + MOUTH_DY, player_x, player_y);
}

// The goal comes first: a touch in the frame of a catch wins. Under water the marker counts
// where it was left, drawn or not, unless it is being hauled away.
void tests() {
  if (under_water() && hook_state() != HOOK_RISING && marker_touch()) {
    goal1_taken = 1;
  } else if (under_water() && (boxes_overlap(worm.x, worm.y, player_x, player_y) ||
                               bites_hero(hunter) || (!goal2_taken && bites_hero(patroller)))) {
    play_caught();
  }
  if (under_water() &&
      inside_hero_sized_box(hunter.x + MOUTH_DX, hunter.y + MOUTH_DY, patroller.x, patroller.y)) {
    goal2_taken = 1;  // the hunter has eaten the patroller
  }
}

void play() {
  place_bait();  // on the hook as it hangs when the frame begins
  game_animate(&worm);
  game_animate(&hunter);
  game_animate(&patroller);
  game_animate(&markers);
  hook_step();
  hunter_chase();
  patroller_swim();
  tests();
  if (goal1_taken) play_all_goals_taken();
}

void draw() {
  if (paused) place_bait();  // the hook stays put in a paused frame
  const int32_t state = hook_state();
  if (state == HOOK_WAITING || state == HOOK_MARKER_DRIFTING) {
    if (above_water()) game_draw(&markers);
  } else if (under_water()) {
    game_draw(&hook);
    game_draw(&worm);
    game_draw(&markers);
  }
  if (under_water()) {
    game_draw(&hunter);
    if (!goal2_taken) game_draw(&patroller);
  }
}

// The bird dives in at the bottom and the fish flies out at the top; the sky's top and the
// bottom of the water are walls.
void edges() {
  if (player_y >= SCREEN_BOTTOM && above_water()) {
    player_y = ABOVE_TOP;
    backdrop.curr_frame = PICTURE_LEVEL5_UNDER;
  } else if (player_y <= ABOVE_TOP && under_water()) {
    player_y = SCREEN_BOTTOM;
    backdrop.curr_frame = PICTURE_LEVEL5_ABOVE;
  } else if (!wrap_horizontal()) {
    if (player_y <= SKY_TOP && above_water()) {
      player_y = SKY_TOP;
    } else if (player_y >= FLOOR_Y && under_water()) {
      player_y = FLOOR_Y;
    }
  }
}

// The last level won ends the game.
void after_win() {
  return_to_title();
  advance_requested = won = 0;
  goal4_taken = goal3_taken = goal2_taken = goal1_taken = 0;
}

constexpr LevelRules LEVEL5 = {under_water, play, draw, true, edges, after_win};
}  // namespace

void level5_setup() {
  // The slot is emptied and nothing takes its place: this win is silent.
  sound_delete(level_sound);
  // lost stays as Level 4 left it.
  play_clear_flags();
  actors_release();

  game_state = STATE_LEVEL5;
  backdrop.curr_frame = PICTURE_LEVEL5_ABOVE;
  player_dir = DIR_NONE;
  player_x = START_X;
  player_y = START_Y;

  if (game_create_sprite(&hook, HOOK_X, HOOK_PARKED_Y, HOOK_WIDTH, HOOK_HEIGHT, 1,
                         HOOK_ATTRIBUTES)) {
    game_load_frame(&hook, "images\\Hook\\hook.bmp", 0, 0, 0, &level5_picture);
  }

  if (game_create_sprite(&worm, 1, 1, FISH_WIDTH, FISH_HEIGHT, WORM_FRAMES, FISH_ATTRIBUTES)) {
    game_load_numbered_frames(&worm, "images\\worm\\evil0%i.bmp", 0, WORM_FRAMES, 1,
                              &level5_picture);
  }
  game_load_cycle(&worm, WORM_ANIMATION, 0);
  sprite_set_animation(&worm, WORM_ANIMATION);
  sprite_set_anim_speed(&worm, WORM_ANIM_SPEED);

  if (game_create_sprite(&hunter, 1, 1, FISH_WIDTH, FISH_HEIGHT, HUNTER_FRAMES, FISH_ATTRIBUTES)) {
    game_load_numbered_frames(&hunter, "images\\EMarlo\\emarlor0%i.bmp", 0, FRAMES_PER_SIDE, 1,
                              &level5_picture);
    game_load_numbered_frames(&hunter, "images\\EMarlo\\emarlol0%i.bmp", HUNTER_LEFT_FIRST_FRAME,
                              FRAMES_PER_SIDE, 1, &level5_picture);
  }
  game_load_cycle(&hunter, SWIM_RIGHT, 0);
  game_load_cycle(&hunter, SWIM_LEFT, HUNTER_LEFT_FIRST_FRAME);
  sprite_set_animation(&hunter, SWIM_RIGHT);
  sprite_set_anim_speed(&hunter, HUNTER_ANIM_SPEED);

  sprite_clone(&hunter, &patroller);
  sprite_set_animation(&patroller, SWIM_LEFT);
  sprite_set_pos(&patroller, PATROL_X, PATROL_Y);
}

int32_t level5_frame() { return play_frame(LEVEL5); }
