/*
 * Holds the levels' shared globals; the wanderers' tables start as copies of constant ones, and
 * wanderers_reset copies these again, so a later game begins like the first.
 */
#include "game/records.h"

namespace {
// Entries 4 to 7 repeat the corners of 0 to 3: wanderers 1 and 5 both start at (0, 432).
constexpr WandererTable WANDERER_START_X = {0, 0, 576, 576, 0, 0, 576, 576};
constexpr WandererTable WANDERER_START_Y = {0, 432, 0, 432, 0, 432, 0, 432};
constexpr WandererTable WANDERER_START_DIR = {3, 3, 3, 3, 3, 3, 3, 3};  // down, for step_and_wrap
}  // namespace

int32_t player_x = 0, player_y = 0;
int32_t player_dir = DIR_RIGHT;
Sprite marlo_sprite, wren_sprite;
Sprite actors[ACTOR_COUNT];
Sprite backdrop;
Sprite markers;
Sprite digits;
Sprite pause_banner;
int32_t level_sound = 0;
int32_t here_we_go_sound = 0;
int32_t theme_song = 0;
WandererTable wanderer_x = WANDERER_START_X;
WandererTable wanderer_y = WANDERER_START_Y;
WandererTable wanderer_dir = WANDERER_START_DIR;
Bitmap level5_picture;

void wanderers_reset() {
  wanderer_x = WANDERER_START_X;
  wanderer_y = WANDERER_START_Y;
  wanderer_dir = WANDERER_START_DIR;
}

void actors_release() {
  for (int i = ACTOR_COUNT - 1; i >= 0; --i) sprite_destroy(&actors[i]);
}
