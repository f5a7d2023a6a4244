// The scale rule: where the 640x480 frame goes in a window or on a screen of any size.
#include <gtest/gtest.h>

#include "platform/video/scale.h"
#include "platform/video/screen.h"

namespace {
struct Case {
  int32_t window_w, window_h;
  ScaleMode mode;
  ScreenRect expected;
};

const Case CASES[] = {
    // Whole multiples, centred: the largest that fits.
    {1920, 1080, SCALE_INTEGER, {320, 60, 1280, 960}},
    {1366, 768, SCALE_INTEGER, {363, 144, 640, 480}},
    {3840, 2160, SCALE_INTEGER, {640, 120, 2560, 1920}},
    {1280, 960, SCALE_INTEGER, {0, 0, 1280, 960}},
    {1279, 960, SCALE_INTEGER, {319, 240, 640, 480}},  // one pixel short of twice
    // Smaller than the frame: not even one multiple fits, so it fits.
    {320, 400, SCALE_INTEGER, {0, 80, 320, 240}},
    // The fit: the largest of the frame's aspect, bars on the long sides.
    {1920, 1080, SCALE_FIT, {240, 0, 1440, 1080}},
    {1366, 768, SCALE_FIT, {171, 0, 1024, 768}},
    {1280, 1024, SCALE_FIT, {0, 32, 1280, 960}},
    {1000, 900, SCALE_FIT, {0, 75, 1000, 750}},
    {640, 480, SCALE_FIT, {0, 0, 640, 480}},
    {641, 480, SCALE_FIT, {0, 0, 640, 480}},  // the odd pixel of bar goes to the right
    {1, 1, SCALE_FIT, {0, 0, 1, 0}},
    // Nothing to place in.
    {0, 480, SCALE_FIT, {0, 0, 0, 0}},
    {-5, 480, SCALE_INTEGER, {0, 0, 0, 0}},
};

TEST(ScaleRule, EachWindowSizeGetsItsPlace) {
  for (const Case& c : CASES) {
    SCOPED_TRACE(std::to_string(c.window_w) + "x" + std::to_string(c.window_h) +
                 (c.mode == SCALE_FIT ? " fit" : " integer"));
    const ScreenRect r = screen_place(c.window_w, c.window_h, 640, 480, c.mode);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.w, c.expected.w);
    EXPECT_EQ(r.h, c.expected.h);
  }
}

// Inside the window and centred, whatever its size: the bars on opposite sides differ by a pixel
// at most.
TEST(ScaleRule, ThePlaceIsAlwaysInsideAndCentred) {
  for (ScaleMode mode : {SCALE_FIT, SCALE_INTEGER}) {
    for (int32_t w = 1; w < 2000; w += 37) {
      for (int32_t h = 1; h < 2000; h += 41) {
        const ScreenRect r = screen_place(w, h, 640, 480, mode);
        ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h) << w << "x" << h;
        ASSERT_LE(std::abs((w - r.x - r.w) - r.x), 1) << w << "x" << h;
        ASSERT_LE(std::abs((h - r.y - r.h) - r.y), 1) << w << "x" << h;
        ASSERT_TRUE(r.w == w || r.h == h || mode == SCALE_INTEGER) << w << "x" << h;
        if (mode == SCALE_INTEGER && r.w >= 640) ASSERT_EQ(r.w % 640 + r.h % 480, 0);
      }
    }
  }
}
}  // namespace
