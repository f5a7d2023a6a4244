// The full-screen pictures cover their whole canvas: a pixel that no paint reached keeps the
// canvas's transparent black and shows as a black speck in the game.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include "generator.h"

namespace {
// Cairo and fontconfig keep font caches for the life of the process.
class AssetsScenes : public ::testing::Test {
 protected:
  void TearDown() override {
    cairo_debug_reset_static_data();
    FcFini();
  }
};
}  // namespace

TEST_F(AssetsScenes, EveryScenePaintsEveryPixel) {
  std::vector<Picture> scenes;
  add_scenes(scenes);
  ASSERT_EQ(scenes.size(), 12u);
  for (const Picture& p : scenes) {
    EXPECT_FALSE(p.figure) << p.path;
    EXPECT_EQ(p.unpainted, 0) << p.path << ": the first hole at (" << p.first_unpainted % p.width
                              << ", " << p.first_unpainted / p.width << ")";
  }
}

// The check itself: a sky and a sea that leave a one-pixel row between them, and a shape whose
// edge only partly covers its pixels, are both found.
TEST_F(AssetsScenes, AGapBetweenTwoFillsAndAPartlyCoveredEdgeAreHoles) {
  cairo_t* cr = canvas_begin(64, 48);
  cairo_rectangle(cr, 0, 0, 64, 20);
  cairo_rectangle(cr, 0, 21, 64, 27);
  set_rgb(cr, 0x4080c0);
  cairo_fill(cr);
  Picture gap = canvas_scene(cr, "gap.bmp");
  EXPECT_EQ(gap.unpainted, 64);
  EXPECT_EQ(gap.first_unpainted, 20 * 64);

  cr = canvas_begin(64, 48);
  cairo_rectangle(cr, 0, 0, 64, 47.5);
  set_rgb(cr, 0x4080c0);
  cairo_fill(cr);
  Picture edge = canvas_scene(cr, "edge.bmp");
  EXPECT_EQ(edge.unpainted, 64);
  EXPECT_EQ(edge.first_unpainted, 47 * 64);

  // A figure stands on the key by design: nothing of it counts.
  cr = canvas_begin(64, 48);
  EXPECT_EQ(canvas_figure(cr, "figure.bmp").unpainted, 0);
}
