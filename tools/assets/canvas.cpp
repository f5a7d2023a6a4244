#include <algorithm>

#include "generator.h"

void set_rgb(cairo_t* cr, uint32_t rgb, double alpha) {
  cairo_set_source_rgba(cr, (rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0,
                        (rgb & 0xFF) / 255.0, alpha);
}

void add_stop(cairo_pattern_t* pattern, double offset, uint32_t rgb, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, (rgb >> 16 & 0xFF) / 255.0,
                                    (rgb >> 8 & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha);
}

cairo_t* canvas_begin(int width, int height) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_surface_destroy(surface);  // the context keeps it alive
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  return cr;
}

namespace {

// The game packs each channel of a 24-bit pixel to 5 or 6 bits by dropping the low bits, which
// turns a smooth gradient into bands. A scene is dithered to those levels with a 4x4 ordered
// (Bayer) pattern instead, in integers, so that the same source always gives the same bytes:
// each channel becomes the byte whose high bits are the level chosen.
constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

uint8_t dithered(uint32_t v, int bits, int x, int y) {
  const uint32_t top = (1u << bits) - 1;
  const uint32_t threshold = uint32_t(2 * kBayer[y & 3][x & 3] + 1);  // in 32ths of a level
  const uint32_t level = std::min(top, (32 * v * top + threshold * 255) / (32 * 255));
  return uint8_t(level << (8 - bits) | level >> (2 * bits - 8));
}

// Inside a figure colours blend smoothly; at its rim a pixel is either the figure's own colour
// (coverage of half or more) or the pure black key, so no dark fringe shows against the scene.
Picture finish(cairo_t* cr, std::string path, bool figure) {
  cairo_surface_t* surface = cairo_get_target(cr);
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint8_t* data = cairo_image_surface_get_data(surface);
  Picture picture{std::move(path), width, height, Bytes(size_t(width) * height * 3), figure};
  uint8_t* out = picture.pixels.data();
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < width; ++x, out += 3) {
      const uint32_t argb = row[x];
      const uint32_t alpha = argb >> 24;
      if (!figure && alpha < 255 && picture.unpainted++ == 0)
        picture.first_unpainted = y * width + x;
      if (figure && alpha < 128) {
        out[0] = out[1] = out[2] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c) {
        const uint32_t premultiplied = argb >> (8 * c) & 0xFF;  // blue, green, red
        uint32_t v = alpha ? std::min<uint32_t>(255, (premultiplied * 255 + alpha / 2) / alpha) : 0;
        if (figure) v = std::max<uint32_t>(v, kFigureMinimum);
        out[c] = figure ? uint8_t(v) : dithered(v, c == 1 ? 6 : 5, x, y);
      }
    }
  }
  cairo_destroy(cr);
  return picture;
}

}  // namespace

Picture canvas_figure(cairo_t* cr, std::string path) { return finish(cr, std::move(path), true); }

Picture canvas_scene(cairo_t* cr, std::string path) { return finish(cr, std::move(path), false); }

Picture mirrored(const Picture& picture, std::string path) {
  Picture m = picture;
  m.path = std::move(path);
  const size_t row = size_t(picture.width) * 3;
  for (int y = 0; y < picture.height; ++y) {
    const uint8_t* src = picture.pixels.data() + y * row;
    uint8_t* dst = m.pixels.data() + y * row;
    for (int x = 0; x < picture.width; ++x) {
      std::copy_n(src + size_t(picture.width - 1 - x) * 3, 3, dst + size_t(x) * 3);
    }
  }
  return m;
}

void draw_text(cairo_t* cr, const char* text, double cx, double baseline, double size,
               uint32_t fill, uint32_t outline, double outline_width) {
  cairo_save(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  cairo_move_to(cr, cx - extents.x_advance / 2, baseline);
  cairo_text_path(cr, text);
  if (outline_width > 0) {
    set_rgb(cr, outline);
    cairo_set_line_width(cr, outline_width);
    cairo_stroke_preserve(cr);
  }
  set_rgb(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
}
