/*
 * Checks sprite records from creation through frame loading, animation and drawing to release, by
 * reading the record's fields and the pixels of its surfaces. The tests work on two global
 * records, so state left in one is still there for a later test in the same process. MemoryBitmap
 * supplies pictures whose pixel values tell their position, which lets a test prove which part of
 * a picture was copied. Tests that draw need a Screen first, since it makes the back buffer that
 * back_pixel reads.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fixtures.h"
#include "graphics/display.h"
#include "graphics/sprite.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/surfaces/surface.h"

namespace {

// Every game sprite is a global record, zero before its first creation.
Sprite sprite;
// The target of the clone tests; it has to be a second object because cloning a record onto itself
// is refused.
Sprite other;

// The back buffer keeps its draws until it is read, shown or locked: a lock has them done.
uint16_t back_pixel(int32_t x, int32_t y) {
  uint16_t* pixels = nullptr;
  int32_t pitch = 0;
  // No test expects 0xDEAD as a pixel, so a failed lock shows up as a failed comparison.
  if (!surface_lock(back_buffer, &pixels, &pitch)) return 0xDEAD;
  // The pitch counts bytes; half of it is the row step in 16-bit pixels.
  const uint16_t value = pixels[y * (pitch / 2) + x];
  surface_unlock(back_buffer);
  return value;
}

// A 16-bit bitmap held in memory, pixel (x, y) = value(x, y), never 0.
struct MemoryBitmap {
  Bitmap bitmap{};
  MemoryBitmap(int32_t width, int32_t height, int bits = 16) {
    bitmap.info_header.width = width;
    bitmap.info_header.height = height;
    bitmap.info_header.bit_count = uint16_t(bits);
    // Rows are packed without padding, which is why pixel (x, y) is found at y * width + x below.
    const size_t bytes = size_t(width) * size_t(height) * size_t(bits / 8);
    bitmap.buffer = static_cast<uint8_t*>(std::malloc(bytes));
    if (bits == 16) {
      auto* p = reinterpret_cast<uint16_t*>(bitmap.buffer);
      for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) p[y * width + x] = value(x, y);
      }
    } else {
      // Other depths get a plain fill, because value() only describes 16-bit pixels.
      std::memset(bitmap.buffer, 1, bytes);
    }
  }
  ~MemoryBitmap() { bitmap_unload(&bitmap); }
  // Pixel (3, 2) holds 1 + 3 + 512 = 516. The 1 keeps pixel (0, 0) apart from 0, the sprites'
  // colour key. Values repeat in pictures wider than 256: (256, 0) and (0, 1) both hold 257.
  static uint16_t value(int32_t x, int32_t y) { return uint16_t(1 + x + 256 * y); }
};

// Compares a w x h frame with the part of a MemoryBitmap whose top left corner is (x0, y0). The
// assertion leaves only this function at the first wrong pixel: the failure is recorded once, and
// the calling test goes on.
void expect_frame_from(const Surface* frame, int32_t w, int32_t h, int32_t x0, int32_t y0) {
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      ASSERT_EQ(pixel_at(frame, x, y), MemoryBitmap::value(x0 + x, y0 + y)) << x << "," << y;
    }
  }
}

// Brings up the scripted platform and then a 640x480 display at 16 bits, and takes them down in
// reverse. The destructor destroys both global sprites while display and platform still exist,
// also when an assertion ends the test early, so tests with a Screen need no sprite_destroy at
// their end. Destroying a sprite a second time is allowed.
struct Screen {
  Screen() {
    EXPECT_TRUE(platform_init(PLATFORM_SCRIPTED));
    EXPECT_EQ(display_init(640, 480, 16, 0), 1);
  }
  ~Screen() {
    sprite_destroy(&sprite);
    sprite_destroy(&other);
    display_shutdown();
    platform_shutdown();
  }
};

}  // namespace

TEST(Sprite, CreateSetsTheRecordAndOneSurfacePerFrame) {
  // Leftovers of an earlier use: creation must clear int_vars and anim_state but keep extra_width,
  // which widens every surface from 64 to 66 pixels.
  sprite.extra_width = 2;
  sprite.int_vars[3] = 9;
  sprite.anim_state = 1;
  ASSERT_EQ(sprite_create(&sprite, 5, 6, 64, 48, 3, 0x14, 0, 0, 16), 1);
  EXPECT_EQ(sprite.state, 1);
  EXPECT_EQ(sprite.anim_state, 0);
  EXPECT_EQ(sprite.attributes, 0x14u);
  EXPECT_EQ(sprite.x, 5);
  EXPECT_EQ(sprite.y, 6);
  EXPECT_EQ(sprite.frame_count, 3);
  EXPECT_EQ(sprite.bits_per_pixel, 16);
  EXPECT_EQ(sprite.int_vars[3], 0);
  EXPECT_EQ(sprite.extra_width, 2) << "keeps its value";
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(sprite.frames[i], nullptr);
    EXPECT_EQ(sprite.frames[i]->width, 66);
    EXPECT_EQ(sprite.frames[i]->height, 48);
    EXPECT_TRUE(sprite.frames[i]->has_color_key);
    EXPECT_EQ(sprite.frames[i]->color_key, 0);
  }
  EXPECT_EQ(sprite.frames[3], nullptr);
  sprite_destroy(&sprite);
  ASSERT_EQ(sprite_create(&other, 0, 0, 8, 8, 0, 0x11, 0, 0, 16), 1) << "no frames is no failure";
  EXPECT_EQ(other.frames[0], nullptr);
}

TEST(Sprite, CreateStopsAtTheFirstSurfaceThatCannotBeMade) {
  ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
  // Two surfaces succeed and the third fails, so frames 0 and 1 exist and frame 2 stays null.
  script_fail_surfaces_after(2);
  EXPECT_EQ(sprite_create(&sprite, 0, 0, 8, 8, 4, 0x12, 0, 0, 16), 0);
  EXPECT_NE(sprite.frames[1], nullptr);
  EXPECT_EQ(sprite.frames[2], nullptr);
  // The count keeps the number asked for, so it does not tell how many surfaces exist; the frame
  // pointers do.
  EXPECT_EQ(sprite.frame_count, 4);
  sprite_destroy(&sprite);  // releases the two that were made (the leak check sees the rest)
  platform_shutdown();
}

TEST(Sprite, NullRecordChangesNothing) {
  // The bitmap and the sequence are valid, so the null record is the only reason left for a
  // refusal.
  MemoryBitmap b(4, 4);
  const int32_t seq[] = {1};
  EXPECT_EQ(sprite_create(nullptr, 0, 0, 4, 4, 1, 0, 0, 0, 16), 0);
  EXPECT_EQ(sprite_clone(nullptr, &sprite), 0);
  EXPECT_EQ(sprite_clone(&sprite, nullptr), 0);
  EXPECT_EQ(sprite_clone(&sprite, &sprite), 0);
  EXPECT_EQ(sprite_destroy(nullptr), 0);
  EXPECT_EQ(sprite_draw(nullptr, nullptr), 0);
  EXPECT_EQ(sprite_load_frame(nullptr, &b.bitmap, 0, 0, 0, 1), 0);
  EXPECT_EQ(sprite_animate(nullptr), 0);
  EXPECT_EQ(sprite_load_animation(nullptr, 0, 1, seq), 0);
  EXPECT_EQ(sprite_set_pos(nullptr, 1, 1), 0);
  EXPECT_EQ(sprite_set_anim_speed(nullptr, 1), 0);
  EXPECT_EQ(sprite_set_animation(nullptr, 1), 0);
  EXPECT_EQ(sprite.attributes, 0u) << "a clone onto itself copies nothing";
}

TEST(Sprite, AnimationSequences) {
  struct Case {
    const char* what;
    uint32_t attributes;
    int32_t speed;
    std::vector<int32_t> sequence;  // installed at index 0 unless empty
    bool install;
    std::vector<int32_t> frames;  // curr_frame after each call
  } cases[] = {
      {"multi-frame, speed 2", SPRITE_MULTI_FRAME, 2, {}, false, {0, 1, 1, 2, 2, 3, 3, 0}},
      {"multi-frame, speed 0", SPRITE_MULTI_FRAME, 0, {}, false, {1, 2, 3, 0, 1}},
      {"multi-anim", SPRITE_MULTI_ANIM, 1, {7, 8, 9}, true, {8, 9, 7, 8, 9, 7}},
      {"multi-anim, speed 3", SPRITE_MULTI_ANIM, 3, {7, 8, 9}, true, {0, 0, 8, 8, 8, 9, 9, 9, 7}},
      {"one-shot", SPRITE_MULTI_ANIM | SPRITE_ANIM_ONE_SHOT, 1, {7, 8, 9}, true, {8, 9, 9, 9, 9}},
      {"one entry", SPRITE_MULTI_ANIM, 1, {5}, true, {5, 5, 5}},
      {"one entry, one-shot", SPRITE_MULTI_ANIM | SPRITE_ANIM_ONE_SHOT, 1, {5}, true, {5, 5, 5}},
      {"single frame wins over the others",
       SPRITE_SINGLE_FRAME | SPRITE_MULTI_FRAME,
       1,
       {},
       false,
       {0, 0}},
      {"no animation bits", SPRITE_VISIBLE, 1, {}, false, {0, 0}},
      {"sequence of no entries", SPRITE_MULTI_ANIM, 1, {}, true, {0, 0, 0}},
      {"sequence never installed", SPRITE_MULTI_ANIM, 1, {}, false, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Four frames are made although some sequences name frames 5 to 9: sprite_animate is expected
    // to store the entry's number in curr_frame as it is.
    ASSERT_EQ(sprite_create(&sprite, 0, 0, 4, 4, 4, c.attributes, 0, 0, 16), 1);
    // An installed sequence of no entries and one that was never installed are different states of
    // the record, and neither may move curr_frame.
    if (c.install) {
      ASSERT_EQ(sprite_load_animation(&sprite, 0, int32_t(c.sequence.size()), c.sequence.data()),
                1);
    }
    sprite_set_anim_speed(&sprite, c.speed);
    sprite_set_animation(&sprite, 0);
    std::vector<int32_t> frames;
    // At speed 2 the frame moves on every second call, and the eighth call wraps from frame 3 to
    // 0; speed 0 moves on every call. A sequence starts at entry 0 but a change steps first, so
    // {7, 8, 9} shows 8 before it ever shows 7. At speed 3 the first change comes with the third
    // call, and until then curr_frame keeps the 0 from creation.
    for (size_t i = 0; i < c.frames.size(); ++i) {
      EXPECT_EQ(sprite_animate(&sprite), 1);
      frames.push_back(sprite.curr_frame);
    }
    EXPECT_EQ(frames, c.frames);
    sprite_destroy(&sprite);
  }
}

TEST(Sprite, OneShotMarksTheEndAndStays) {
  ASSERT_EQ(
      sprite_create(&sprite, 0, 0, 4, 4, 10, SPRITE_MULTI_ANIM | SPRITE_ANIM_ONE_SHOT, 0, 0, 16),
      1);
  const int32_t seq[] = {7, 8, 9};
  sprite_load_animation(&sprite, 0, 3, seq);
  sprite_set_anim_speed(&sprite, 1);
  sprite_set_animation(&sprite, 0);
  sprite_animate(&sprite);
  sprite_animate(&sprite);
  // Two calls have reached entry 2, the last one, but the end is not marked yet. Only the third
  // call, which finds nothing after it, sets anim_state and leaves the position at 2.
  EXPECT_EQ(sprite.anim_state, 0);
  sprite_animate(&sprite);
  EXPECT_EQ(sprite.anim_state, 1);
  EXPECT_EQ(sprite.anim_index, 2);
  sprite_animate(&sprite);
  EXPECT_EQ(sprite.anim_index, 2);
  EXPECT_EQ(sprite.curr_frame, 9);
  sprite_destroy(&sprite);
}

TEST(Sprite, SingleFrameOverridesTheGamesFrame) {
  ASSERT_EQ(sprite_create(&sprite, 0, 0, 4, 4, 12, SPRITE_SINGLE_FRAME | SPRITE_VISIBLE, 0, 0, 16),
            1);
  // Frame 5 exists among the twelve, so it is the single-frame attribute and not a range check
  // that brings curr_frame back to 0.
  sprite.curr_frame = 5;
  sprite_animate(&sprite);
  EXPECT_EQ(sprite.curr_frame, 0);
  sprite_destroy(&sprite);
}

TEST(Sprite, ChangingTheAnimation) {
  ASSERT_EQ(sprite_create(&sprite, 0, 0, 4, 4, 10, SPRITE_MULTI_ANIM, 0, 0, 16), 1);
  const int32_t walk[] = {1, 2, 3, 4};
  const int32_t turn[] = {6, 7};
  sprite_load_animation(&sprite, 0, 4, walk);
  sprite_load_animation(&sprite, 1, 2, turn);
  sprite_set_anim_speed(&sprite, 2);
  sprite_set_animation(&sprite, 0);
  // Six calls at speed 2 make three changes, from entry 0 to entry 3, whose frame is 4.
  for (int i = 0; i < 6; ++i) sprite_animate(&sprite);
  EXPECT_EQ(sprite.curr_frame, 4);
  sprite_animate(&sprite);  // counter 1 of 2
  // Changing the animation restarts the position but keeps the counter at 1, so a single further
  // call completes the count of 2 and shows entry 1 of the new sequence, frame 7.
  sprite_set_animation(&sprite, 1);
  EXPECT_EQ(sprite.curr_frame, 4) << "the old picture stays until the next change";
  EXPECT_EQ(sprite.anim_counter, 1);
  sprite_animate(&sprite);
  EXPECT_EQ(sprite.curr_frame, 7) << "the first change shows entry 1";
  sprite_animate(&sprite);
  sprite_animate(&sprite);
  EXPECT_EQ(sprite.curr_frame, 6);

  // The game may write curr_animation itself, leaving a position past the new sequence's end.
  sprite_set_animation(&sprite, 0);
  for (int i = 0; i < 6; ++i) sprite_animate(&sprite);
  EXPECT_EQ(sprite.anim_index, 3);
  // Position 3 lies past both entries of sequence 1 and its end mark. The next change must go back
  // to entry 0, frame 6, without reading there.
  sprite.curr_animation = 1;
  sprite_animate(&sprite);
  sprite_animate(&sprite);
  EXPECT_EQ(sprite.curr_frame, 6);
  EXPECT_EQ(sprite.anim_index, 0);
  // Only indexes 0 to 15 can hold a sequence. With any other number the calls still have to leave
  // the frame as it was.
  sprite.curr_animation = 40;  // outside the table
  sprite_animate(&sprite);
  sprite_animate(&sprite);
  EXPECT_EQ(sprite.curr_frame, 6);
  sprite_destroy(&sprite);
}

TEST(Sprite, LoadAnimationCopiesAndEndsTheSequence) {
  ASSERT_EQ(sprite_create(&sprite, 0, 0, 4, 4, 4, SPRITE_MULTI_ANIM, 0, 0, 16), 1);
  int32_t entries[] = {3, 1, 2};
  ASSERT_EQ(sprite_load_animation(&sprite, 15, 3, entries), 1);
  entries[0] = 99;  // not referenced afterwards
  // The stored copy has one element more than was passed in: -1 marks the end, so three entries
  // take four.
  const int32_t expected[] = {3, 1, 2, -1};
  EXPECT_EQ(std::memcmp(sprite.animations[15], expected, sizeof expected), 0);
  // With a count of 0 the entries pointer may be null; the result is a sequence holding only its
  // end mark.
  ASSERT_EQ(sprite_load_animation(&sprite, 2, 0, nullptr), 1);
  EXPECT_EQ(sprite.animations[2][0], -1);
  ASSERT_EQ(sprite_load_animation(&sprite, 15, 1, entries), 1) << "replacing frees the old copy";
  EXPECT_EQ(sprite.animations[15][0], 99);
  EXPECT_EQ(sprite_load_animation(&sprite, 16, 1, entries), 0);
  EXPECT_EQ(sprite_load_animation(&sprite, -1, 1, entries), 0);
  sprite_destroy(&sprite);
  EXPECT_EQ(sprite.animations[15], nullptr);
}

TEST(Sprite, CellAndPixelCorners) {
  MemoryBitmap b(200, 100);
  ASSERT_EQ(sprite_create(&sprite, 0, 0, 64, 48, 2, SPRITE_VISIBLE, 0, 0, 16), 1);
  // Mode 0 counts cells with a one-pixel border between them: cell (2, 1) of 64x48 starts at 2 *
  // 65 + 1 = 131 and 1 * 49 + 1 = 50. Mode 1 takes that corner directly in pixels, so both loads
  // must give the same picture.
  ASSERT_EQ(sprite_load_frame(&sprite, &b.bitmap, 0, 2, 1, 0), 1);
  expect_frame_from(sprite.frames[0], 64, 48, 131, 50);
  ASSERT_EQ(sprite_load_frame(&sprite, &b.bitmap, 1, 131, 50, 1), 1);
  expect_frame_from(sprite.frames[1], 64, 48, 131, 50);
  EXPECT_TRUE(sprite.attributes & SPRITE_LOADED);
  sprite_destroy(&sprite);
}

TEST(Sprite, DigitStripGlyphs) {
  MemoryBitmap b(320, 16);
  ASSERT_EQ(
      sprite_create(&sprite, 0, 0, 32, 16, 10, SPRITE_SINGLE_FRAME | SPRITE_VISIBLE, 0, 0, 16), 1);
  for (int32_t i = 0; i < 10; ++i) {
    // The glyphs touch each other without cell borders, so mode 1 is needed: glyph 9 covers
    // columns 288 to 319.
    ASSERT_EQ(sprite_load_frame(&sprite, &b.bitmap, i, 32 * i, 0, 1), 1);
    expect_frame_from(sprite.frames[i], 32, 16, 32 * i, 0);
  }
  sprite_destroy(&sprite);
}

TEST(Sprite, FrameRectanglePastTheBitmapReadsOnlyInsideIt) {
  MemoryBitmap b(40, 30);
  ASSERT_EQ(sprite_create(&sprite, 0, 0, 16, 16, 1, SPRITE_VISIBLE, 0, 0, 16), 1);
  struct Case {
    int32_t cx, cy, mode;
  } cases[] = {{30, 20, 1}, {-5, -6, 1}, {2, 1, 0}, {1000, 0, 1}, {0, 1000, 1}};
  for (const Case& c : cases) {
    // A rectangle partly or wholly outside still loads with result 1. All cases reuse frame 0, so
    // pixels outside the bitmap must be written as 0 and not left from the case before.
    ASSERT_EQ(sprite_load_frame(&sprite, &b.bitmap, 0, c.cx, c.cy, c.mode), 1);
    // For the mode 0 case the 16-pixel cells stand 17 apart: cell (2, 1) starts at (35, 18),
    // leaving 5 columns and 12 rows inside the 40x30 bitmap.
    const int32_t x0 = c.mode == 0 ? c.cx * 17 + 1 : c.cx;
    const int32_t y0 = c.mode == 0 ? c.cy * 17 + 1 : c.cy;
    for (int32_t y = 0; y < 16; ++y) {
      for (int32_t x = 0; x < 16; ++x) {
        const int32_t bx = x0 + x, by = y0 + y;
        const bool inside = bx >= 0 && bx < 40 && by >= 0 && by < 30;
        ASSERT_EQ(pixel_at(sprite.frames[0], x, y), inside ? MemoryBitmap::value(bx, by) : 0)
            << "corner " << c.cx << "," << c.cy << " pixel " << x << "," << y;
      }
    }
  }
  sprite_destroy(&sprite);
}

TEST(Sprite, LoadFrameRefusals) {
  MemoryBitmap eight(64, 64, 8);
  MemoryBitmap sixteen(64, 64);
  Bitmap empty{};
  ASSERT_EQ(sprite_create(&sprite, 0, 0, 16, 16, 2, SPRITE_VISIBLE, 0, 0, 16), 1);
  EXPECT_EQ(sprite_load_frame(&sprite, &eight.bitmap, 0, 0, 0, 1), 0) << "one byte a pixel";
  EXPECT_EQ(sprite_load_frame(&sprite, &empty, 0, 0, 0, 1), 0);
  EXPECT_EQ(sprite_load_frame(&sprite, nullptr, 0, 0, 0, 1), 0);
  // Index 2 is the first one without a surface in a sprite of two frames; 64 and -1 must be
  // refused as well.
  EXPECT_EQ(sprite_load_frame(&sprite, &sixteen.bitmap, 2, 0, 0, 1), 0) << "no surface";
  EXPECT_EQ(sprite_load_frame(&sprite, &sixteen.bitmap, 64, 0, 0, 1), 0);
  EXPECT_EQ(sprite_load_frame(&sprite, &sixteen.bitmap, -1, 0, 0, 1), 0);
  uint16_t* pixels;
  int32_t pitch;
  // Holding the lock here makes the frame unavailable to the loader. The same load succeeds after
  // the unlock, which shows that the lock was the only obstacle.
  ASSERT_TRUE(surface_lock(sprite.frames[0], &pixels, &pitch));
  EXPECT_EQ(sprite_load_frame(&sprite, &sixteen.bitmap, 0, 0, 0, 1), 0) << "cannot be locked";
  surface_unlock(sprite.frames[0]);
  // None of the refused loads may mark the sprite as loaded.
  EXPECT_FALSE(sprite.attributes & SPRITE_LOADED);
  EXPECT_EQ(sprite_load_frame(&sprite, &sixteen.bitmap, 0, 0, 0, 1), 1);
  EXPECT_TRUE(sprite.attributes & SPRITE_LOADED);
  sprite_destroy(&sprite);
}

TEST(Sprite, DrawIsKeyedAndClippedAtTheRightEdge) {
  Screen screen;
  MemoryBitmap b(160, 8);
  // Column 2 of the picture is the key colour: it must not be drawn.
  auto* p = reinterpret_cast<uint16_t*>(b.bitmap.buffer);
  for (int32_t y = 0; y < 8; ++y) p[y * 160 + 2] = 0;
  // The sprite spans columns 600 to 759 on a screen 640 wide, so only its first 40 columns can be
  // shown.
  ASSERT_EQ(
      sprite_create(&sprite, 600, 100, 160, 8, 1, SPRITE_SINGLE_FRAME | SPRITE_VISIBLE, 0, 0, 16),
      1);
  ASSERT_EQ(sprite_load_frame(&sprite, &b.bitmap, 0, 0, 0, 1), 1);
  // 0x5555 occurs nowhere in the picture, so finding it later means that the pixel was not drawn
  // on.
  display_fill_surface(back_buffer, 0x5555, nullptr);
  EXPECT_EQ(sprite_draw(&sprite, back_buffer), 1);
  for (int32_t x = 600; x < 640; ++x) {
    EXPECT_EQ(back_pixel(x, 100), x == 602 ? 0x5555 : MemoryBitmap::value(x - 600, 0)) << x;
  }
  EXPECT_EQ(back_pixel(639, 107), MemoryBitmap::value(39, 7));
  EXPECT_EQ(back_pixel(599, 100), 0x5555);
  EXPECT_EQ(back_pixel(639, 108), 0x5555);
  // Picture column 40 would land here if the row ran on past the right edge.
  EXPECT_EQ(back_pixel(0, 101), 0x5555) << "nothing wraps to the next row";
}

TEST(Sprite, InvisibleAndSurfacelessFramesDrawNothing) {
  Screen screen;
  MemoryBitmap b(8, 8);
  // SPRITE_VISIBLE is left out on purpose, so the first draw succeeds without touching the back
  // buffer.
  ASSERT_EQ(sprite_create(&sprite, 10, 10, 8, 8, 2, SPRITE_MULTI_FRAME, 0, 0, 16), 1);
  sprite_load_frame(&sprite, &b.bitmap, 0, 0, 0, 1);
  display_fill_surface(back_buffer, 0, nullptr);
  EXPECT_EQ(sprite_draw(&sprite, back_buffer), 1) << "invisible is not a failure";
  EXPECT_EQ(back_pixel(10, 10), 0);

  sprite.attributes |= SPRITE_VISIBLE;
  struct Case {
    int32_t frame;
  } cases[] = {{2}, {63}, {64}, {1000}, {-1}};
  for (const Case& c : cases) {
    // Written directly, as a game can do; the sprite has frames 0 and 1 only, so each of these
    // numbers must be refused by the draw itself.
    sprite.curr_frame = c.frame;
    EXPECT_EQ(sprite_draw(&sprite, back_buffer), 0) << c.frame;
    EXPECT_EQ(back_pixel(10, 10), 0) << c.frame;
  }
  // Back to a drawable frame, so that the next refusal can come only from the null target.
  sprite.curr_frame = 0;
  EXPECT_EQ(sprite_draw(&sprite, nullptr), 0);
  EXPECT_EQ(sprite_draw(&sprite, back_buffer), 1);
  EXPECT_EQ(back_pixel(10, 10), MemoryBitmap::value(0, 0));
}

TEST(Sprite, CloneSharesAndDestroyReleasesOnce) {
  Screen screen;
  MemoryBitmap b(8, 8);
  ASSERT_EQ(sprite_create(&sprite, 0, 0, 8, 8, 1, SPRITE_MULTI_ANIM | SPRITE_VISIBLE, 0, 0, 16), 1);
  sprite_load_frame(&sprite, &b.bitmap, 0, 0, 0, 1);
  const int32_t seq[] = {0};
  sprite_load_animation(&sprite, 0, 1, seq);
  sprite_set_pos(&sprite, 3, 4);

  ASSERT_EQ(sprite_clone(&sprite, &other), 1);
  EXPECT_TRUE(other.attributes & SPRITE_CLONE);
  EXPECT_FALSE(sprite.attributes & SPRITE_CLONE);
  // The clone holds the same pointers, not copies of the surfaces and sequences, so only one of
  // the two records may release them.
  EXPECT_EQ(other.frames[0], sprite.frames[0]);
  EXPECT_EQ(other.animations[0], sprite.animations[0]);
  EXPECT_EQ(other.x, 3);
  sprite_set_pos(&other, 20, 20);
  EXPECT_EQ(sprite.x, 3) << "they move independently";

  // Destroying a clone clears its own pointers and leaves what they pointed to with the source.
  EXPECT_EQ(sprite_destroy(&other), 1);
  EXPECT_EQ(other.frames[0], nullptr);
  EXPECT_EQ(other.animations[0], nullptr);
  // The source still owns everything: it animates and draws.
  EXPECT_EQ(sprite_animate(&sprite), 1);
  display_fill_surface(back_buffer, 0, nullptr);
  EXPECT_EQ(sprite_draw(&sprite, back_buffer), 1);
  EXPECT_EQ(back_pixel(3, 4), MemoryBitmap::value(0, 0));

  // A second destroy of the source releases nothing twice (ASan would see a double free).
  EXPECT_EQ(sprite_destroy(&sprite), 1);
  EXPECT_EQ(sprite.frames[0], nullptr);
  // The first destroy left null pointers behind, which is what makes this call, and the one in
  // Screen's destructor, harmless.
  EXPECT_EQ(sprite_destroy(&sprite), 1);
}

TEST(Sprite, ReplacingASequenceThroughACloneKeepsTheSourcesCopy) {
  ASSERT_EQ(sprite_create(&sprite, 0, 0, 4, 4, 10, SPRITE_MULTI_ANIM, 0, 0, 16), 1);
  const int32_t seq[] = {4, 5};
  sprite_load_animation(&sprite, 0, 2, seq);
  ASSERT_EQ(sprite_clone(&sprite, &other), 1);
  const int32_t mine[] = {8};
  // On an owning record this would free the old sequence. Here that one belongs to the source, so
  // the clone may only replace its own pointer.
  ASSERT_EQ(sprite_load_animation(&other, 0, 1, mine), 1);
  EXPECT_EQ(sprite.animations[0][1], 5) << "the source's sequence was not freed";
  sprite_set_anim_speed(&sprite, 1);
  sprite_animate(&sprite);
  // The source still steps from entry 0 to entry 1 of its own sequence, unaffected by the clone's
  // 8.
  EXPECT_EQ(sprite.curr_frame, 5);
  // A clone owns nothing, not even a sequence installed into it; the test frees that one.
  std::free(other.animations[0]);
  sprite_destroy(&other);
  sprite_destroy(&sprite);
}
