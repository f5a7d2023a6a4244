// The contact sheet: every picture on one PNG, figures on a checkerboard so that the colour key
// shows as transparent.
#include <algorithm>
#include <map>

#include "generator.h"

namespace {

constexpr int kMargin = 8, kLabel = 14, kSheetWidth = 1320;
constexpr double kSceneScale = 0.5;

// Returns a new surface that the caller has to destroy. The source holds three bytes a pixel, blue
// first, packed without row padding, while the surface's rows are spaced by cairo's own stride.
cairo_surface_t* picture_surface(const Picture& p) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
  cairo_surface_flush(s);
  uint8_t* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < p.height; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < p.width; ++x) {
      const uint8_t* px = &p.pixels[(size_t(y) * p.width + x) * 3];
      const bool key = p.figure && px[0] == 0 && px[1] == 0 && px[2] == 0;
      // Only figures have a colour key, so black in a scene stays opaque. Alpha is either 0 or
      // full, so the premultiplied values ARGB32 expects equal the plain ones.
      row[x] = key ? 0 : 0xFF000000u | uint32_t(px[2]) << 16 | uint32_t(px[1]) << 8 | px[0];
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

// A path without a slash comes back whole, since rfind then gives npos.
std::string folder_of(const std::string& path) { return path.substr(0, path.rfind('/')); }

}  // namespace

bool write_contact_sheet(const std::vector<Picture>& pictures, const std::string& png_path) {
  // Lay out: scenes at half size first, then one row group per folder of figures.
  struct Place {
    // Points into the caller's vector, which outlives the layout.
    const Picture* picture;
    double x, y, scale;
  };
  std::vector<Place> places;
  std::vector<std::pair<std::string, double>> headings;
  double x = kMargin, y = kMargin + kLabel, row_height = 0;
  std::string group;
  for (const Picture& p : pictures) {
    const std::string g = p.figure ? folder_of(p.path) : "scenes";
    const double scale = p.figure ? (p.width <= 64 ? 2 : 1) : kSceneScale;
    const double w = p.width * scale, h = p.height * scale;
    // Pictures of one folder have to be adjacent in the input, or the folder gets a second
    // heading. A change of group adds 22 below the last row, a plain wrap 8.
    if (g != group || x + w > kSheetWidth - kMargin) {
      y += row_height + (g != group && !group.empty() ? kLabel + kMargin : kMargin);
      // For the first picture y has just grown from 22 to 30; this puts it back, with the
      // heading's baseline at 19.
      if (group.empty()) y = kMargin + kLabel;
      x = kMargin;
      row_height = 0;
      if (g != group) headings.push_back({g, y - 3});
      group = g;
    }
    places.push_back({&p, x, y, scale});
    x += w + kMargin;
    row_height = std::max(row_height, h);
  }
  // The height is known only after the whole layout; with no pictures it is 30.
  const int height = int(y + row_height + kMargin);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSheetWidth, height);
  cairo_t* cr = cairo_create(sheet);
  set_rgb(cr, 0x30343c);
  cairo_paint(cr);
  for (const auto& [name, hy] : headings) {
    set_rgb(cr, 0xe0e4ec);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 11);
    cairo_move_to(cr, kMargin, hy);
    cairo_show_text(cr, name.c_str());
  }
  for (const Place& place : places) {
    const Picture& p = *place.picture;
    const double w = p.width * place.scale, h = p.height * place.scale;
    if (p.figure) {
      // Cells are 8 sheet pixels at any scale and are cut at the picture's edge: a height of 20
      // gives rows of 8, 8 and 4.
      for (int cy = 0; cy * 8 < h; ++cy) {
        for (int cx = 0; cx * 8 < w; ++cx) {
          cairo_rectangle(cr, place.x + cx * 8, place.y + cy * 8, std::min(8.0, w - cx * 8),
                          std::min(8.0, h - cy * 8));
          set_rgb(cr, (cx + cy) % 2 ? 0x585e6a : 0x6a707c);
          cairo_fill(cr);
        }
      }
    }
    cairo_surface_t* s = picture_surface(p);
    cairo_save(cr);
    cairo_translate(cr, place.x, place.y);
    cairo_scale(cr, place.scale, place.scale);
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the current source pattern, so it has to be set after the source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
  }
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(sheet, png_path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  return ok;
}
