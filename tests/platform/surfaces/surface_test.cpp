/*
 * Checks creating, locking, filling and blitting 16-bit surfaces by reading single pixels back.
 * Most tests paint the destination with one background value, draw over it, then look for that
 * value where nothing should have landed. The blit tests share a small source whose pixels nearly
 * all differ, so a wrong offset shows up as a wrong number. Rectangles are left, top, right,
 * bottom, with the right and bottom edges excluded.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/surfaces/surface.h"

namespace {

// Owns both surfaces for one test. The destructor releases them even when a failed ASSERT returns
// from the test early.
struct Surfaces {
  Surface* dst = surface_create(8, 6);
  Surface* src = surface_create(4, 3);
  ~Surfaces() {
    surface_release(dst);
    surface_release(src);
  }
};

// Columns of the source's rows: 1 2 3 4 / 5 0 0 8 / 9 10 11 12 (0 is the key).
void fill_source(Surface* src) {
  const uint16_t values[3][4] = {{1, 2, 3, 4}, {5, 0, 0, 8}, {9, 10, 11, 12}};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      // A one-pixel rectangle, so each fill writes a single value: x = 3, y = 2 gives {3, 2, 4, 3}
      // and stores 12.
      const Rect r = {x, y, x + 1, y + 1};
      surface_fill(src, values[y][x], &r);
    }
  }
  surface_set_color_key(src, 0);
}

}  // namespace

TEST(Surface, RowsAreAlignedAndLockGivesThePitch) {
  Surface* s = surface_create(3, 2);
  ASSERT_NE(s, nullptr);
  uint16_t* pixels = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(surface_lock(s, &pixels, &pitch));
  EXPECT_EQ(pitch, 8);  // 6 bytes of pixels, rounded up to 4
  EXPECT_EQ(pixels, s->pixels);
  EXPECT_FALSE(surface_lock(s, &pixels, &pitch)) << "a locked surface cannot be locked again";
  EXPECT_FALSE(surface_fill(s, 1, nullptr)) << "a locked surface cannot be drawn on";
  surface_unlock(s);
  EXPECT_TRUE(surface_fill(s, 1, nullptr));
  surface_release(s);
}

TEST(Surface, CreationFailsForEmptySizesAndWhenScripted) {
  EXPECT_EQ(surface_create(0, 5), nullptr);
  EXPECT_EQ(surface_create(5, -1), nullptr);
  ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
  // One creation is still allowed after this call; the second returns null although its size is
  // valid.
  script_fail_surfaces_after(1);
  Surface* first = surface_create(2, 2);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(surface_create(2, 2), nullptr);
  surface_release(first);
  platform_shutdown();
}

TEST(Surface, FillIsClippedToTheSurface) {
  Surfaces t;
  surface_fill(t.dst, 7, nullptr);
  // Overhangs on the left and at the bottom: clipped to 8x6, it leaves columns 0 and 1 of rows 4
  // and 5.
  const Rect r = {-3, 4, 2, 100};
  ASSERT_TRUE(surface_fill(t.dst, 9, &r));
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(pixel_at(t.dst, x, y), (x < 2 && y >= 4) ? 9 : 7) << x << "," << y;
    }
  }
}

TEST(Surface, KeyedBlitSkipsKeyPixelsAndPlainBlitCopiesThem) {
  for (bool keyed : {true, false}) {
    // A new pair for each pass, so pixels from the keyed blit cannot carry over into the plain
    // one.
    Surfaces t;
    fill_source(t.src);
    surface_fill(t.dst, 77, nullptr);
    ASSERT_TRUE(surface_blit(t.dst, {2, 1, 6, 4}, t.src, {0, 0, 4, 3}, keyed));
    EXPECT_EQ(pixel_at(t.dst, 2, 1), 1);
    EXPECT_EQ(pixel_at(t.dst, 5, 3), 12);
    // Destination (3, 2) less the corner (2, 1) is source (1, 1), which holds the key value 0.
    EXPECT_EQ(pixel_at(t.dst, 3, 2), keyed ? 77 : 0);
    EXPECT_EQ(pixel_at(t.dst, 4, 2), keyed ? 77 : 0);
    EXPECT_EQ(pixel_at(t.dst, 1, 1), 77);
    EXPECT_EQ(pixel_at(t.dst, 6, 1), 77);
  }
}

TEST(Surface, BlitOutsideAnUnclippedSurfaceFails) {
  struct Case {
    Rect dst, src;
  } cases[] = {
      {{6, 0, 10, 3}, {0, 0, 4, 3}},  // past the right edge
      {{-1, 0, 3, 3}, {0, 0, 4, 3}},  // past the left edge
      {{0, 0, 4, 3}, {1, 0, 5, 3}},   // source rectangle outside the source
      {{0, 0, 3, 3}, {0, 0, 4, 3}},   // sizes differ
  };
  for (const Case& c : cases) {
    Surfaces t;
    fill_source(t.src);
    surface_fill(t.dst, 77, nullptr);
    EXPECT_FALSE(surface_blit(t.dst, c.dst, t.src, c.src, true));
    // Where the destination covers this corner, the source pixel due there is not the key, so even
    // a partial blit would replace the 77.
    EXPECT_EQ(pixel_at(t.dst, 0, 0), 77);
  }
}

TEST(Surface, ClipperLimitsTheBlitToItsRectangles) {
  Surfaces t;
  fill_source(t.src);
  surface_fill(t.dst, 77, nullptr);
  Clipper* c = clipper_create();
  const Rect rects[] = {{0, 0, 1, 6}, {7, 0, 8, 6}};  // only the outer columns
  ASSERT_TRUE(clipper_set_list(c, {0, 0, 8, 6}, rects, 2));
  ASSERT_TRUE(surface_set_clipper(t.dst, c));
  // Sticks out on both sides: columns -2..1 and 6..9.
  ASSERT_TRUE(surface_blit(t.dst, {-2, 0, 2, 3}, t.src, {0, 0, 4, 3}, false));
  ASSERT_TRUE(surface_blit(t.dst, {6, 3, 10, 6}, t.src, {0, 0, 4, 3}, false));
  // With the left edge at -2, destination column 0 takes source column 2, which holds 3 in the top
  // row.
  EXPECT_EQ(pixel_at(t.dst, 0, 0), 3);
  EXPECT_EQ(pixel_at(t.dst, 0, 2), 11);
  EXPECT_EQ(pixel_at(t.dst, 1, 0), 77) << "column 1 is outside the clip list";
  // Column 7 is one past the left edge at 6, and row 3 is the blit's first, so source (1, 0) lands
  // here.
  EXPECT_EQ(pixel_at(t.dst, 7, 3), 2);
  EXPECT_EQ(pixel_at(t.dst, 6, 3), 77);
  clipper_release(c);
}
