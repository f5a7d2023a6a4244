// The records every level works on: the hero's place and heading, the sprites, the sounds and
// Level 2's wanderers. Each is one global that lives for the whole run.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/bitmap.h"
#include "graphics/sprite.h"

// player_dir codes; step_and_wrap has its own (0 right, 1 left).
enum : int32_t {
  DIR_LEFT = 0,
  DIR_RIGHT = 1,
  DIR_UP = 2,
  DIR_DOWN = 3,
  DIR_NONE = 4,
};

// The hero animations: both heroes, at both sizes, hold these two.
enum : int32_t {
  ANIM_FACE_LEFT = 0,
  ANIM_FACE_RIGHT = 1,
};

// backdrop frames, one per full-screen picture.
enum : int32_t {
  PICTURE_TITLE = 0,
  PICTURE_LEVEL1 = 1,
  PICTURE_LOSE = 2,
  PICTURE_WIN = 3,
  PICTURE_LEVEL2_ABOVE = 4,
  PICTURE_LEVEL2_UNDER = 5,
  PICTURE_LEVEL3_ABOVE = 6,
  PICTURE_LEVEL3_UNDER = 7,
  PICTURE_LEVEL4_ABOVE = 8,
  PICTURE_LEVEL4_UNDER = 9,
  PICTURE_LEVEL5_ABOVE = 10,
  PICTURE_LEVEL5_UNDER = 11,
  PICTURE_COUNT = 12,
};

constexpr int ACTOR_COUNT = 6;
constexpr int WANDERER_COUNT = 8;

extern int32_t player_x, player_y;
extern int32_t player_dir;
extern Sprite marlo_sprite, wren_sprite;
extern Sprite actors[ACTOR_COUNT];
extern Sprite backdrop;
extern Sprite markers;
extern Sprite digits;
// Drawn over a paused level's frozen frame.
extern Sprite pause_banner;
extern int32_t level_sound;
extern int32_t here_we_go_sound;
extern int32_t theme_song;
using WandererTable = std::array<int32_t, WANDERER_COUNT>;
extern WandererTable wanderer_x, wanderer_y, wanderer_dir;
extern Bitmap level5_picture;

// Puts the wanderers back where every new game starts them.
void wanderers_reset();
// Releases the six actors, from actors[5] down to actors[0]; an empty record is left as it is.
void actors_release();
