// Sprites: every picture on the screen, up to 64 frames of one surface each, with animation.
#pragma once

#include <cstdint>

#include "graphics/bitmap.h"
#include "platform/surfaces/surface.h"

// Describes a sprite as plain data that the functions below act on. sprite_create comes first and
// makes the frame surfaces, sprite_load_frame fills them, and then sprite_animate picks curr_frame
// for sprite_draw to show. The flags combine in attributes and decide how frames advance, whether
// the sprite is drawn and who owns its memory.
enum : uint32_t {
  SPRITE_SINGLE_FRAME = 0x01,
  SPRITE_MULTI_FRAME = 0x02,
  SPRITE_MULTI_ANIM = 0x04,
  SPRITE_ANIM_ONE_SHOT = 0x08,
  SPRITE_VISIBLE = 0x10,
  SPRITE_LOADED = 0x80,
  SPRITE_CLONE = 0x100,
};

constexpr int SPRITE_MAX_FRAMES = 64;
constexpr int SPRITE_MAX_ANIMATIONS = 16;

struct Sprite {
  int32_t state;
  // Becomes 1 when a one-shot sequence has run past its last entry.
  int32_t anim_state;
  uint32_t attributes;
  int32_t x, y;
  float spare_float_1, spare_float_2;
  int32_t width, height;
  // Columns added to each frame surface beyond width; sprite_draw leaves them out.
  int32_t extra_width;
  int32_t bits_per_pixel;
  int32_t counters[4];
  int32_t int_vars[16];
  int32_t spare_vars[16];
  int32_t curr_frame;
  int32_t frame_count;
  int32_t curr_animation;
  // Calls of sprite_animate since the last step.
  int32_t anim_counter;
  int32_t anim_index;
  int32_t anim_speed;
  // Allocated with malloc and ended by -1; a clone points at its source's copies.
  int32_t* animations[SPRITE_MAX_ANIMATIONS];
  Surface* frames[SPRITE_MAX_FRAMES];
};

int32_t sprite_create(Sprite* sprite, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t frame_count, uint32_t attributes, uint32_t mem_caps,
                      int32_t color_key, int32_t bits_per_pixel);
int32_t sprite_clone(const Sprite* source, Sprite* destination);
int32_t sprite_destroy(Sprite* sprite);
int32_t sprite_draw(Sprite* sprite, Surface* destination);
int32_t sprite_load_frame(Sprite* sprite, const Bitmap* bitmap, int32_t frame, int32_t cx,
                          int32_t cy, int32_t mode);
int32_t sprite_animate(Sprite* sprite);
int32_t sprite_load_animation(Sprite* sprite, int32_t index, int32_t count, const int32_t* entries);
int32_t sprite_set_pos(Sprite* sprite, int32_t x, int32_t y);
int32_t sprite_set_anim_speed(Sprite* sprite, int32_t speed);
int32_t sprite_set_animation(Sprite* sprite, int32_t index);
