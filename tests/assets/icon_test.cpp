// The icons the generator writes beside the pictures (the desktop's, and the web page's at 192 and
// 512 pixels): one PNG per size, in the folder the icon theme looks in for that size, a rounded
// tile that is opaque inside and clear at the corners.
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

namespace {
uint32_t alpha_at(cairo_surface_t* s, int x, int y) {
  const uint8_t* row =
      cairo_image_surface_get_data(s) + size_t(y) * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] >> 24;
}

TEST(Icons, EachSizeIsARoundedTileOfThatSizeInItsFolder) {
  for (int size : {48, 64, 128, 192, 256, 512}) {
    const std::string side = std::to_string(size);
    const std::string path = "icons/hicolor/" + side + "x" + side + "/apps/marlo-and-wren.png";
    SCOPED_TRACE(path);
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), size);
    EXPECT_EQ(cairo_image_surface_get_height(s), size);
    ASSERT_EQ(cairo_image_surface_get_format(s), CAIRO_FORMAT_ARGB32);
    const int last = size - 1;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
      EXPECT_EQ(alpha_at(s, x, y), 0u);
    int opaque = 0;
    for (int y = size / 8; y < size - size / 8; ++y) {
      for (int x = size / 8; x < size - size / 8; ++x) opaque += alpha_at(s, x, y) == 255;
    }
    EXPECT_EQ(opaque, (size - size / 4) * (size - size / 4));
    cairo_surface_destroy(s);
  }
}
}  // namespace
