// Sprites: frames in surfaces of their own, drawn with colour key, and their animation.
#include "graphics/sprite.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "graphics/display.h"
#include "platform/surfaces/surface.h"

namespace {

// Ends a stored sequence, so a -1 among the caller's entries cuts the sequence short there.
constexpr int32_t END_MARK = -1;
// In this mode cx and cy count cells of a grid; with any other value they are pixel positions in
// the bitmap.
constexpr int32_t CELL_MODE = 0;
constexpr int32_t CELL_BORDER = 1;
constexpr int32_t SPRITE_PIXEL_BITS = 16;

bool valid_frame(const Sprite* s, int32_t frame) {
  return frame >= 0 && frame < SPRITE_MAX_FRAMES && s->frames[frame];
}

// Entries before the end mark.
int32_t sequence_length(const int32_t* sequence) {
  int32_t n = 0;
  while (sequence[n] != END_MARK) ++n;
  return n;
}

// Moves one entry on each time anim_counter reaches anim_speed, so a speed of 4 steps on every
// fourth call. The index moves before the frame is read: from index 0, the sequence 3, 5, 7 shows
// 5, then 7, then 3 again. As a one-shot it stays on 7 and the third step sets anim_state to 1.
void animate_sequence(Sprite* s) {
  if (s->curr_animation < 0 || s->curr_animation >= SPRITE_MAX_ANIMATIONS) return;
  const int32_t* sequence = s->animations[s->curr_animation];
  if (!sequence) return;
  const int32_t length = sequence_length(sequence);
  if (length == 0) return;
  if (++s->anim_counter < s->anim_speed) return;
  s->anim_counter = 0;
  ++s->anim_index;
  // Past the end: a one-shot stays on its last entry, anything else starts again. The range
  // test also covers a position left over from a longer sequence.
  if (s->anim_index < 0 || s->anim_index >= length) {
    if (s->attributes & SPRITE_ANIM_ONE_SHOT) {
      s->anim_state = 1;
      s->anim_index = length - 1;
    } else {
      s->anim_index = 0;
    }
  }
  s->curr_frame = sequence[s->anim_index];
}

}  // namespace

int32_t sprite_create(Sprite* sprite, int32_t x, int32_t y, int32_t width, int32_t height,
                      int32_t frame_count, uint32_t attributes, uint32_t mem_caps,
                      int32_t color_key, int32_t bits_per_pixel) {
  if (!sprite) return 0;
  // extra_width is the one field that outlives the wipe, so the caller sets it before this call.
  // Any frames or sequences the sprite already holds must be destroyed first, since their pointers
  // are wiped without being released.
  const int32_t extra_width = sprite->extra_width;
  *sprite = Sprite{};
  sprite->extra_width = extra_width;
  sprite->state = 1;
  sprite->attributes = attributes;
  sprite->x = x;
  sprite->y = y;
  sprite->width = width;
  sprite->height = height;
  sprite->frame_count = frame_count;
  sprite->bits_per_pixel = bits_per_pixel;
  const int32_t surfaces = std::min(frame_count, SPRITE_MAX_FRAMES);
  for (int32_t i = 0; i < surfaces; ++i) {
    sprite->frames[i] = display_create_surface(width + extra_width, height, mem_caps, color_key);
    // Frames made before the failure stay in the sprite for sprite_destroy to release.
    if (!sprite->frames[i]) return 0;
  }
  return 1;
}

// The copy shares the source's surfaces and sequences but has its own position and animation
// state, so the source must outlive it. Cloning a sprite onto itself is refused because the clone
// flag would stop the owner from releasing anything.
int32_t sprite_clone(const Sprite* source, Sprite* destination) {
  if (!source || !destination || source == destination) return 0;
  *destination = *source;
  destination->attributes |= SPRITE_CLONE;
  return 1;
}

// Only the owner frees the shared pointers; a clone just forgets them.
int32_t sprite_destroy(Sprite* sprite) {
  if (!sprite) return 0;
  const bool owner = !(sprite->attributes & SPRITE_CLONE);
  for (Surface*& frame : sprite->frames) {
    if (owner) surface_release(frame);
    frame = nullptr;
  }
  for (int32_t*& sequence : sprite->animations) {
    if (owner) std::free(sequence);
    sequence = nullptr;
  }
  return 1;
}

int32_t sprite_draw(Sprite* sprite, Surface* destination) {
  if (!sprite) return 0;
  // A hidden sprite counts as success, while a missing frame is a failure.
  if (!(sprite->attributes & SPRITE_VISIBLE)) return 1;
  if (!valid_frame(sprite, sprite->curr_frame)) return 0;
  const Rect dst = {sprite->x, sprite->y, sprite->x + sprite->width, sprite->y + sprite->height};
  const Rect src = {0, 0, sprite->width, sprite->height};
  return surface_blit(destination, dst, sprite->frames[sprite->curr_frame], src, true) ? 1 : 0;
}

// The frame is copied from the part of the rectangle that lies inside the bitmap; what lies
// outside it becomes the colour key, so it shows nothing. Only 16-bit pixels can be copied.
int32_t sprite_load_frame(Sprite* sprite, const Bitmap* bitmap, int32_t frame, int32_t cx,
                          int32_t cy, int32_t mode) {
  if (!sprite || !bitmap || !bitmap->buffer || !valid_frame(sprite, frame)) return 0;
  if (bitmap->info_header.bit_count != SPRITE_PIXEL_BITS) return 0;
  int64_t x = cx, y = cy;
  if (mode == CELL_MODE) {
    // Each cell has a one-pixel border before it, so for sprites 32 wide, column 2 starts at 2 *
    // 33 + 1 = 67.
    x = int64_t(cx) * (int64_t(sprite->width) + CELL_BORDER) + CELL_BORDER;
    y = int64_t(cy) * (int64_t(sprite->height) + CELL_BORDER) + CELL_BORDER;
  }
  const int64_t bitmap_width = bitmap->info_header.width;
  // A negative height in a bitmap header marks the row order, so only its size counts; widening
  // first lets even the lowest 32-bit value be negated.
  const int64_t bitmap_height = std::abs(int64_t(bitmap->info_header.height));
  const auto* source = reinterpret_cast<const uint16_t*>(bitmap->buffer);

  Surface* surface = sprite->frames[frame];
  uint16_t* pixels;
  int32_t pitch;
  if (!surface_lock(surface, &pixels, &pitch)) return 0;
  const int64_t width = std::clamp<int64_t>(sprite->width, 0, surface->width);
  const int64_t height = std::clamp<int64_t>(sprite->height, 0, surface->height);
  // Columns [first, last) of each row come from the bitmap.
  const int64_t first = std::clamp<int64_t>(-x, 0, width);
  // The lower limit of first keeps the range from turning negative. With width 32, x = -5 and a
  // bitmap 20 wide, first is 5 and last is 25: columns 5 to 24 take bitmap pixels 0 to 19 and the
  // others get the key.
  const int64_t last = std::clamp<int64_t>(bitmap_width - x, first, width);
  for (int64_t row = 0; row < height; ++row) {
    // The pitch counts bytes, so the row is found through a byte pointer.
    auto* out = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + row * pitch);
    const int64_t sy = y + row;
    if (sy < 0 || sy >= bitmap_height) {
      std::fill_n(out, width, surface->color_key);
      continue;
    }
    std::fill_n(out, first, surface->color_key);
    if (last > first) {
      std::memcpy(out + first, source + sy * bitmap_width + x + first,
                  size_t(last - first) * sizeof(uint16_t));
    }
    std::fill_n(out + last, width - last, surface->color_key);
  }
  surface_unlock(surface);
  sprite->attributes |= SPRITE_LOADED;
  return 1;
}

// The mode flags are tested in this order and the first one set wins; with none set the frame
// stays as it is.
int32_t sprite_animate(Sprite* sprite) {
  if (!sprite) return 0;
  if (sprite->attributes & SPRITE_SINGLE_FRAME) {
    sprite->curr_frame = 0;
  } else if (sprite->attributes & SPRITE_MULTI_FRAME) {
    if (++sprite->anim_counter >= sprite->anim_speed) {
      sprite->anim_counter = 0;
      if (++sprite->curr_frame >= sprite->frame_count) sprite->curr_frame = 0;
    }
  } else if (sprite->attributes & SPRITE_MULTI_ANIM) {
    animate_sequence(sprite);
  }
  return 1;
}

// Replacing a sequence frees the old copy, except through a clone, which shares its source's.
int32_t sprite_load_animation(Sprite* sprite, int32_t index, int32_t count,
                              const int32_t* entries) {
  if (!sprite || index < 0 || index >= SPRITE_MAX_ANIMATIONS) return 0;
  if (count > 0 && !entries) return 0;
  // The old sequence is freed before the new one is copied, so entries must not point into it.
  if (!(sprite->attributes & SPRITE_CLONE)) std::free(sprite->animations[index]);
  sprite->animations[index] = nullptr;
  const int32_t n = std::max(count, 0);
  // One extra entry holds the end mark. A count of zero or less stores the mark alone, which
  // animate_sequence treats as nothing to play.
  auto* sequence = static_cast<int32_t*>(std::malloc((size_t(n) + 1) * sizeof(int32_t)));
  if (!sequence) return 0;
  if (n > 0) std::memcpy(sequence, entries, size_t(n) * sizeof(int32_t));
  sequence[n] = END_MARK;
  sprite->animations[index] = sequence;
  return 1;
}

int32_t sprite_set_pos(Sprite* sprite, int32_t x, int32_t y) {
  if (!sprite) return 0;
  sprite->x = x;
  sprite->y = y;
  return 1;
}

int32_t sprite_set_anim_speed(Sprite* sprite, int32_t speed) {
  if (!sprite) return 0;
  sprite->anim_speed = speed;
  return 1;
}

// The index is not checked here; animate_sequence ignores one outside the table. The current frame
// stays on show until the next step.
int32_t sprite_set_animation(Sprite* sprite, int32_t index) {
  if (!sprite) return 0;
  sprite->curr_animation = index;
  sprite->anim_index = 0;
  return 1;
}
