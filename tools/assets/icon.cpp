// The desktop icon: Wren above the water line and Marlo below it, on a rounded tile, drawn once
// on a 256-unit square and scaled to each size so that the small ones are the same picture.
#include <cmath>
#include <filesystem>

#include "generator.h"

const int kIconSizes[6] = {48, 64, 128, 192, 256, 512};
const int kWindowsIconSizes[5] = {16, 24, 32, 48, 256};

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kUnits = 256, kCorner = 44, kWaterLine = 132, kWave = 6;
constexpr double kHeroScale = 2.3;  // the heroes' 64x48 frame on the tile
constexpr int kHeroFrame = 3;       // mid-beat: wings level, tail straight

void tile_path(cairo_t* cr) {
  cairo_new_path(cr);
  cairo_arc(cr, kUnits - kCorner, kCorner, kCorner, -kPi / 2, 0);
  cairo_arc(cr, kUnits - kCorner, kUnits - kCorner, kCorner, 0, kPi / 2);
  cairo_arc(cr, kCorner, kUnits - kCorner, kCorner, kPi / 2, kPi);
  cairo_arc(cr, kCorner, kCorner, kCorner, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

void wave_path(cairo_t* cr) {
  cairo_move_to(cr, 0, kWaterLine);
  for (int x = 0; x <= kUnits; x += 4)
    cairo_line_to(cr, x, kWaterLine + kWave * std::sin(x * 2 * kPi / 128));
}

void vertical_fill(cairo_t* cr, double y0, uint32_t top, double y1, uint32_t bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  add_stop(p, 0, top);
  add_stop(p, 1, bottom);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void hero(cairo_t* cr, double x, double y, void (*draw)(cairo_t*, int)) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, kHeroScale, kHeroScale);
  draw(cr, kHeroFrame);
  cairo_restore(cr);
}

void draw_icon(cairo_t* cr) {
  tile_path(cr);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, 0, kUnits, kWaterLine + 2 * kWave);  // under the waves, so no seam shows
  vertical_fill(cr, 0, 0x5aa8e8, kWaterLine, 0xcfeeff);
  wave_path(cr);
  cairo_line_to(cr, kUnits, kUnits);
  cairo_line_to(cr, 0, kUnits);
  cairo_close_path(cr);
  vertical_fill(cr, kWaterLine, 0x2f8fd0, kUnits, 0x0c3470);
  wave_path(cr);
  set_rgb(cr, 0xe8f8ff);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
  hero(cr, 8, 14, draw_wren);
  hero(cr, 96, 134, draw_marlo);
  cairo_reset_clip(cr);
  tile_path(cr);
  set_rgb(cr, 0x262c48);
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
}

cairo_surface_t* draw_at(int size) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, size / kUnits, size / kUnits);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  draw_icon(cr);
  cairo_destroy(cr);
  return surface;
}

cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
  auto* bytes = static_cast<Bytes*>(closure);
  bytes->insert(bytes->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

void put_le(Bytes& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A Windows icon file: a directory of entries, each image a whole PNG (read since Windows Vista).
bool write_windows_icon(const std::string& path) {
  std::vector<Bytes> images;
  for (const int size : kWindowsIconSizes) {
    cairo_surface_t* surface = draw_at(size);
    Bytes png;
    const bool ok =
        cairo_surface_write_to_png_stream(surface, append_png, &png) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) return false;
    images.push_back(std::move(png));
  }
  constexpr uint32_t kHeaderBytes = 6, kEntryBytes = 16;
  Bytes ico;
  put_le(ico, 0, 2);  // reserved
  put_le(ico, 1, 2);  // an icon, not a cursor
  put_le(ico, uint32_t(images.size()), 2);
  uint32_t offset = kHeaderBytes + kEntryBytes * uint32_t(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const int size = kWindowsIconSizes[i];
    ico.push_back(uint8_t(size % 256));  // 0 stands for 256
    ico.push_back(uint8_t(size % 256));
    put_le(ico, 0, 2);   // no palette, reserved
    put_le(ico, 1, 2);   // colour planes
    put_le(ico, 32, 2);  // bits per pixel
    put_le(ico, uint32_t(images[i].size()), 4);
    put_le(ico, offset, 4);
    offset += uint32_t(images[i].size());
  }
  for (const Bytes& png : images) ico.insert(ico.end(), png.begin(), png.end());
  return write_file(path, ico);
}

}  // namespace

// The window's icon, which the game sets itself: the same tile on the colour key, in the game's
// own picture format.
Picture window_icon() {
  constexpr int kSize = 64;
  cairo_t* cr = canvas_begin(kSize, kSize);
  cairo_scale(cr, kSize / kUnits, kSize / kUnits);
  draw_icon(cr);
  return canvas_figure(cr, "images/icon.bmp");
}

bool write_icons(const std::string& folder) {
  for (const int size : kIconSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path dir =
        std::filesystem::path(folder) / "hicolor" / (side + "x" + side) / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    cairo_surface_t* surface = draw_at(size);
    const bool ok = cairo_surface_write_to_png(surface, (dir / "marlo-and-wren.png").c_str()) ==
                    CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) return false;
  }
  return write_windows_icon((std::filesystem::path(folder) / "marlo-and-wren.ico").string());
}
