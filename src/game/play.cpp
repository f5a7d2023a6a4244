/*
 * Runs one frame of a level, with the LevelRules callbacks supplying what differs between levels.
 * The hero is chosen and placed first, then the level's tests run, then drawing, and only then do
 * the keys move the hero, so a move is tested and shown in the next frame. The paused, lost and
 * won flags carry an outcome from the tests to the later steps.
 */
#include "game/play.h"

#include "audio/sound.h"
#include "game/assets.h"
#include "game/levels.h"
#include "game/records.h"
#include "game/state.h"
#include "platform/input/keys.h"

namespace {
constexpr int32_t HERO_STEP = 6;
constexpr int32_t SCREEN_BOTTOM = 480;  // y at or past which the hero has left downwards
constexpr int32_t ABOVE_TOP = -50;      // y at or past which it has left upwards
constexpr int32_t SCREEN_RIGHT = 640;
constexpr int32_t BEYOND_LEFT = -65;
constexpr int32_t VK_Q = 'Q';

// The arrow keys set the heading, Left and Right also turn both heroes; a later key in this
// order wins over an earlier one.
void read_heading_keys(bool stop_key) {
  if (platform_key_down(VK_LEFT)) {
    if (hero->curr_animation != ANIM_FACE_LEFT) sprite_set_animation(hero, ANIM_FACE_LEFT);
    // The other hero turns too, so the facing is kept when play_frame swaps the two at the water
    // line.
    sprite_set_animation(other_hero, ANIM_FACE_LEFT);
    player_dir = DIR_LEFT;
  }
  if (platform_key_down(VK_RIGHT)) {
    if (hero->curr_animation != ANIM_FACE_RIGHT) sprite_set_animation(hero, ANIM_FACE_RIGHT);
    sprite_set_animation(other_hero, ANIM_FACE_RIGHT);
    player_dir = DIR_RIGHT;
  }
  if (platform_key_down(VK_UP)) player_dir = DIR_UP;
  if (platform_key_down(VK_DOWN)) player_dir = DIR_DOWN;
  if (stop_key && platform_key_down(VK_CONTROL)) player_dir = DIR_NONE;
}

// The heading outlasts the key press, so the hero keeps moving until another key changes
// player_dir.
void step_hero() {
  switch (player_dir) {
    case DIR_UP: player_y -= HERO_STEP; break;
    case DIR_DOWN: player_y += HERO_STEP; break;
    case DIR_LEFT: player_x -= HERO_STEP; break;
    case DIR_RIGHT: player_x += HERO_STEP; break;
    default: break;
  }
}
}  // namespace

Sprite* hero = &wren_sprite;
Sprite* other_hero = &marlo_sprite;

bool hero_overlaps(int32_t left, int32_t right, int32_t top, int32_t bottom) {
  return player_x + hero->width > left && player_x < right && player_y + hero->height > top &&
         player_y < bottom;
}

// The marker's edge of 5 pixels does not count.
bool marker_touch() {
  constexpr int32_t EDGE = 5, MARKER_W = 64, MARKER_H = 48;
  // A marker at (100, 200) gives the open rectangle 105 to 164 by 205 to 248.
  return hero_overlaps(markers.x + EDGE, markers.x + MARKER_W, markers.y + EDGE,
                       markers.y + MARKER_H);
}

void play_clear_flags() {
  goal4_taken = goal3_taken = goal2_taken = goal1_taken = 0;
  won = advance_requested = paused = 0;
}

// Pausing stops the level's tests and the hero's steps, so the outcome stands. When called from
// level.play, the backdrop is already drawn, so the new picture first shows in the next frame.
void play_caught() {
  paused = 1;
  lost = 1;
  backdrop.curr_frame = PICTURE_LOSE;
}

void play_all_goals_taken() {
  paused = 1;
  won = 1;
  backdrop.curr_frame = PICTURE_WIN;
  sound_play(level_sound, 0);
}

bool wrap_vertical() {
  if (player_y >= SCREEN_BOTTOM) {
    // A hero stepping from 474 to 480 lands on -50; the next step down gives -44, inside both
    // limits.
    player_y = ABOVE_TOP;
  } else if (player_y <= ABOVE_TOP) {
    player_y = SCREEN_BOTTOM;
  } else {
    return false;
  }
  return true;
}

bool wrap_horizontal() {
  if (player_x >= SCREEN_RIGHT) {
    player_x = BEYOND_LEFT;
  } else if (player_x <= BEYOND_LEFT) {
    player_x = SCREEN_RIGHT;
  } else {
    return false;
  }
  return true;
}

bool play_paused() { return state_is_level(game_state) && paused && !lost && !won; }

int32_t play_frame(const LevelRules& level) {
  bool under = level.hero_under_water();
  hero = under ? &marlo_sprite : &wren_sprite;
  other_hero = under ? &wren_sprite : &marlo_sprite;
  sprite_set_pos(hero, player_x, player_y);
  game_draw(&backdrop);

  if (!paused) {
    game_animate(hero);
    level.play();
  }
  // Read after level.play, so the frame that decides the outcome already leaves out the hero and
  // enemies.
  if (!lost && !won) {
    game_draw(hero);
    level.draw();
  }
  if (play_paused()) game_draw(&pause_banner);
  if (!paused) {
    read_heading_keys(level.stop_key);
    step_hero();
  }
  level.edges();

  if (platform_key_down(VK_F2) || platform_key_down(VK_Q)) advance_requested = 1;
  if (advance_requested) {
    // Without a win, leaving goes to the title, whether in mid-play, paused or lost.
    if (won) {
      level.after_win();
    } else {
      return_to_title();
    }
  }
  return 1;
}
