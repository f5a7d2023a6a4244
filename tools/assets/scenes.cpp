// The twelve full-screen pictures. Each level's scene shows where its rules put the water line,
// the walls and floors, and the places of the goal marker.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "generator.h"
#include "zones.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 640, kHeight = 480;
constexpr uint32_t kInk = 0x1e2440;

// Where the rules put things, in screen pixels.
constexpr double kLevel1WaterLine = 216;  // the hero is the fish once its top edge is below this
constexpr double kMarkerWidth = 64, kMarkerHeight = 48;
constexpr double kCityMarkerX = 288, kCityMarkerY = 1, kCityUnderMarkerY = 432;
constexpr double kSewerOpeningLeft = 128, kSewerOpeningRight = 474;  // hero x 128..410, 64 wide
constexpr double kMuckMarkerX = 288, kMuckMarkerY = 432;
constexpr double kLakeMarkerX = 239, kLakeMarkerY = 182;  // floats on the surface
constexpr double kLakeFloorMarkerX = 74, kLakeFloorMarkerY = 432;
// Both lake scenes use this x, so the fishing line above and the shaft of light below line up.
constexpr double kHookX = 61, kLakeLineX = kHookX + kHookLineX;
constexpr double kFloorTop = 462;  // sea and sewer bottoms: the clamped hero stands on them

// A small fixed generator for scattered details, so every run draws the same picture. Each draw
// goes into a named value before a call takes it: the order in which a call's arguments are
// evaluated is the compiler's choice (GCC and clang differ), and it would reorder the draws.
struct Scatter {
  // The seed, then the running value. Each scene starts its own, so a change in one leaves the
  // others' details alone; within a scene, one draw more or less shifts every detail drawn after
  // it.
  uint32_t state;
  double next() {
    // The unsigned product wraps at 32 bits, which is the generator's modulus.
    state = state * 1664525u + 1013904223u;
    // Drops the low 8 bits, which repeat soonest in a generator of this kind. The 24 left, divided
    // by 2^24, give a value from 0 up to but not including 1.
    return (state >> 8) / double(1 << 24);
  }
  double range(double lo, double hi) { return lo + (hi - lo) * next(); }
};

// Paints the full width, but only from y0 to y1. Where y1 stops short of the bottom, the caller
// has to cover the rest, because main writes no files when a scene has a pixel that no paint
// covers.
void fill_vertical(cairo_t* cr, double y0, double y1, uint32_t top, uint32_t bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  add_stop(p, 0, top);
  add_stop(p, 1, bottom);
  cairo_rectangle(cr, 0, y0, kWidth, y1 - y0);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

// Fills and outlines the path the caller has just built. The preserving fill keeps the path for
// the stroke, which then clears it, so the next shape starts empty. Half of the line's width falls
// outside the shape.
void stroke_ink(cairo_t* cr, uint32_t fill, double width) {
  set_rgb(cr, fill);
  cairo_fill_preserve(cr);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// (x, y) is the centre of the first puff, not a corner: at scale s the cloud runs from x - 14s to
// x + 61s and from y - 26s to y + 20s.
void cloud(cairo_t* cr, double x, double y, double s) {
  cairo_new_path(cr);
  const double puffs[][3] = {{0, 0, 14}, {16, -8, 18}, {36, -2, 15}, {50, 4, 11}, {22, 6, 14}};
  for (const auto& p : puffs) {
    // Without a new sub-path, the arc would be joined to the previous puff by a straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + p[0] * s, y + p[1] * s, p[2] * s, 0, 2 * kPi);
  }
  set_rgb(cr, 0xffffff, 0.92);
  // One fill for all puffs, so the slightly transparent white does not grow denser where they
  // overlap.
  cairo_fill(cr);
}

void sun(cairo_t* cr, double x, double y, double r) {
  // The glow fades to nothing at 2.4 r, the radius of the circle it fills, so no rim shows. The
  // solid disc then covers its middle.
  cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, r * 0.6, x, y, r * 2.4);
  add_stop(glow, 0, 0xfff6b0, 0.8);
  add_stop(glow, 1, 0xfff6b0, 0);
  cairo_arc(cr, x, y, r * 2.4, 0, 2 * kPi);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  set_rgb(cr, 0xffe45a);
  cairo_fill(cr);
}

// Water from the surface line down, with a wavy lit edge. Its troughs dip up to `wave` below the
// line, so whatever is painted above the water must reach down that far too.
constexpr double kWave = 4;
void water(cairo_t* cr, double surface, double bottom, uint32_t top, uint32_t deep,
           double wave = kWave) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, surface, 0, bottom);
  add_stop(p, 0, top);
  add_stop(p, 1, deep);
  cairo_move_to(cr, 0, surface);
  for (int x = 0; x <= kWidth; x += 8) {
    // One wave is 64 pixels, drawn as eight straight pieces, so ten fit the width. y grows
    // downward, so a positive sine is a trough.
    cairo_line_to(cr, x, surface + wave * std::sin(x * 2 * kPi / 64));
  }
  cairo_line_to(cr, kWidth, bottom);
  cairo_line_to(cr, 0, bottom);
  cairo_close_path(cr);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  // The edge is traced again as an open line: stroking the closed shape would also draw the pale
  // line down the sides and along the bottom.
  cairo_move_to(cr, 0, surface);
  for (int x = 0; x <= kWidth; x += 8) {
    cairo_line_to(cr, x, surface + wave * std::sin(x * 2 * kPi / 64));
  }
  set_rgb(cr, 0xe8f8ff);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

// Light rippling on the underside of the surface, seen from below.
void surface_from_below(cairo_t* cr, uint32_t light) {
  // A band hanging from the top edge, its lower side between y 7 and 13. It is translucent, so the
  // water behind it has to be painted first.
  cairo_move_to(cr, 0, 0);
  for (int x = 0; x <= kWidth; x += 8) cairo_line_to(cr, x, 10 + 3 * std::sin(x * 2 * kPi / 80));
  cairo_line_to(cr, kWidth, 0);
  cairo_close_path(cr);
  set_rgb(cr, light, 0.7);
  cairo_fill(cr);
}

void light_rays(cairo_t* cr, Scatter& s, int count, double alpha) {
  for (int i = 0; i < count; ++i) {
    // Three draws a ray, in this order, so another count also moves whatever the scene scatters
    // later.
    const double x = s.range(0, kWidth), w = s.range(20, 50), lean = s.range(40, 120);
    cairo_move_to(cr, x, 0);
    cairo_line_to(cr, x + w, 0);
    // A ray may run past the right edge, where the canvas cuts it off. Each is filled on its own,
    // so crossing rays look brighter.
    cairo_line_to(cr, x + w + lean, kHeight);
    cairo_line_to(cr, x + lean, kHeight);
    cairo_close_path(cr);
    set_rgb(cr, 0xffffff, alpha);
    cairo_fill(cr);
  }
}

void bubbles(cairo_t* cr, Scatter& s, int count, double y0, double y1) {
  for (int i = 0; i < count; ++i) {
    const double x = s.range(0, kWidth), y = s.range(y0, y1), r = s.range(1.5, 5);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    set_rgb(cr, 0xdff6ff, 0.6);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
}

// A blade 10 wide at the base that bends one way and then the other up to a point. lean moves the
// tip and the bends but leaves the foot in place.
void seaweed(cairo_t* cr, double x, double base, double height, uint32_t colour, double lean) {
  cairo_move_to(cr, x - 5, base);
  cairo_curve_to(cr, x - 20 + lean, base - height * 0.4, x + 20 + lean, base - height * 0.7,
                 x + lean, base - height);
  cairo_curve_to(cr, x + 24 + lean, base - height * 0.7, x - 12 + lean, base - height * 0.4, x + 5,
                 base);
  cairo_close_path(cr);
  stroke_ink(cr, colour, 1.5);
}

// Sand along the bottom of the water.
void sea_floor(cairo_t* cr, Scatter& s, uint32_t sand, uint32_t shade) {
  cairo_move_to(cr, 0, kFloorTop);
  // The top edge ripples 3 pixels either way round kFloorTop, so its lowest points are at 465.
  // Plants and rocks are given a base 4 or 6 below kFloorTop so that no gap opens under them.
  for (int x = 0; x <= kWidth; x += 16) cairo_line_to(cr, x, kFloorTop + 3 * std::sin(x * 0.05));
  cairo_line_to(cr, kWidth, kHeight);
  cairo_line_to(cr, 0, kHeight);
  cairo_close_path(cr);
  stroke_ink(cr, sand, 2);
  for (int i = 0; i < 40; ++i) {
    // The grains' centres start 5 below the line, under the deepest dip of the ripple.
    const double x = s.range(0, kWidth), y = s.range(kFloorTop + 5, kHeight), r = s.range(1, 2.5);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    set_rgb(cr, shade);
    cairo_fill(cr);
  }
}

// A flat stone on the bottom where the goal marker lies, under the marker's lower edge, and a
// soft glow round the place.
void marker_stone(cairo_t* cr, double marker_x, double marker_y, uint32_t stone) {
  // The glow is centred on the marker and painted first, so the opaque stone covers its lower
  // part.
  const double gx = marker_x + kMarkerWidth / 2, gy = marker_y + kMarkerHeight / 2;
  cairo_pattern_t* glow = cairo_pattern_create_radial(gx, gy, 8, gx, gy, 52);
  add_stop(glow, 0, 0xfff4c0, 0.45);
  add_stop(glow, 1, 0xfff4c0, 0);
  cairo_arc(cr, gx, gy, 52, 0, 2 * kPi);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  cairo_new_sub_path(cr);
  const double x0 = marker_x - 6, x1 = marker_x + kMarkerWidth + 6;
  // The stone's bottom is fixed at 478, so marker_y has to stay below 444 for the stone to have
  // any height. At 432 its top is at 466.
  const double y0 = marker_y + kMarkerHeight - 14;
  cairo_move_to(cr, x0 + 6, y0);
  cairo_line_to(cr, x1 - 6, y0);
  // Both control points lie 8 beyond the ends, and such a curve swings out three quarters of that,
  // 6, so the side just reaches x1. The left side mirrors it.
  cairo_curve_to(cr, x1 + 2, y0, x1 + 2, kHeight - 2, x1 - 6, kHeight - 2);
  cairo_line_to(cr, x0 + 6, kHeight - 2);
  cairo_curve_to(cr, x0 - 2, kHeight - 2, x0 - 2, y0, x0 + 6, y0);
  cairo_close_path(cr);
  stroke_ink(cr, stone, 2);
}

// x is the left end and y the base; the stone rises from there by about h. Callers put the base in
// the sand and draw the rock after the floor.
void rock(cairo_t* cr, double x, double y, double w, double h, uint32_t colour) {
  cairo_move_to(cr, x, y);
  cairo_curve_to(cr, x, y - h, x + w * 0.3, y - h * 1.1, x + w * 0.6, y - h);
  cairo_curve_to(cr, x + w, y - h * 0.8, x + w, y - h * 0.2, x + w, y);
  cairo_close_path(cr);
  stroke_ink(cr, colour, 2);
}

// The shape is filled right down to the bottom of the picture, so anything in front of the hills,
// water included, has to be painted afterwards. A larger offset moves the crests to the left.
void hills(cairo_t* cr, double y, double amplitude, double period, double offset, uint32_t colour) {
  cairo_move_to(cr, 0, kHeight);
  for (int x = 0; x <= kWidth; x += 8) {
    cairo_line_to(cr, x, y - amplitude * std::sin((x + offset) * 2 * kPi / period));
  }
  cairo_line_to(cr, kWidth, kHeight);
  cairo_close_path(cr);
  stroke_ink(cr, colour, 2);
}

void pine(cairo_t* cr, double x, double base, double h) {
  for (int i = 0; i < 3; ++i) {
    // Each tier starts a quarter of h lower and is wider than the one above. With h = 40 the tips
    // are 40, 30 and 20 above the base, and the lowest tier ends 4 above it.
    const double top = base - h + i * h * 0.25, w = h * (0.22 + 0.09 * i);
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x + w, top + h * 0.4);
    cairo_line_to(cr, x - w, top + h * 0.4);
    cairo_close_path(cr);
  }
  stroke_ink(cr, 0x2e6a3e, 1.2);
}

// Five petals 72 degrees apart, then the centre over their inner ends. With its petals the flower
// reaches 7.2 pixels from (x, y).
void flower(cairo_t* cr, double x, double y, uint32_t petals) {
  for (int i = 0; i < 5; ++i) {
    const double a = i * 2 * kPi / 5;
    cairo_arc(cr, x + 4 * std::cos(a), y + 4 * std::sin(a), 3.2, 0, 2 * kPi);
    set_rgb(cr, petals);
    cairo_fill(cr);
  }
  cairo_arc(cr, x, y, 2.5, 0, 2 * kPi);
  set_rgb(cr, 0xffe040);
  cairo_fill(cr);
}

// A round window onto the sky or the sea, behind the title-size hero (160x120) whose top left
// corner is at (x, y): centred on it, but kept whole inside the picture, rim and all.
void medallion(cairo_t* cr, double x, double y, bool sea) {
  constexpr double kRadiusX = 76, kRadiusY = 56, kRim = 4;
  // Only the right and bottom need a limit: with x and y at 0 or more, the left and top have room
  // already. For x = 500 the centre would be 580 and is held at 560.
  const double cx = std::min(x + 80, kWidth - kRadiusX - kRim);
  const double cy = std::min(y + 60, kHeight - kRadiusY - kRim);
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy - 20, 10, cx, cy, 80);
  add_stop(p, 0, sea ? 0x5ac8f0 : 0xd8f4ff);
  add_stop(p, 1, sea ? 0x1a5aa0 : 0x7ec4f0);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, kRadiusX, kRadiusY);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  // The path outlives the restore, but the scale does not. Stroked under the scale, the rim would
  // be uneven, and a source set under it would be stretched too.
  cairo_restore(cr);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  set_rgb(cr, 0xffe070);
  // The gold is 6 wide and the ink 2 wide along its middle, which leaves a gold line on each side.
  // The gold reaches 3 beyond the ellipse, within kRim.
  cairo_set_line_width(cr, 2 * kRim - 2);
  cairo_stroke_preserve(cr);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
}

void text_line(cairo_t* cr, const char* text, double cx, double baseline, double size,
               uint32_t fill) {
  draw_text(cr, text, cx, baseline, size, fill, kInk, size / 7);
}

Picture menu() {
  cairo_t* cr = canvas_begin(kWidth, kHeight);
  Scatter s{7};
  const double horizon = 262, wave = 3;
  // The sky goes on to 265, the lowest trough of this smaller wave; stopping at the horizon would
  // leave bare canvas in the troughs.
  fill_vertical(cr, 0, horizon + wave, 0x5aa8e8, 0xcfeeff);
  sun(cr, 560, 60, 26);
  cloud(cr, 420, 170, 1.0);
  cloud(cr, 60, 190, 0.7);
  // Painted after the sky and before the medallions and the text, which lie partly or wholly over
  // the water.
  water(cr, horizon, kHeight, 0x2f8fd0, 0x0c3470, wave);
  bubbles(cr, s, 30, horizon + 20, kHeight);
  // The heroes' places: play at the top left, quit at the bottom right.
  medallion(cr, 5, 15, false);
  medallion(cr, 225, 20, true);
  medallion(cr, 295, 280, false);
  medallion(cr, 500, 285, true);
  text_line(cr, "Marlo and Wren", kWidth / 2.0, 238, 62, 0xffd84a);
  text_line(cr, "Play", 515, 100, 64, 0xffffff);
  text_line(cr, "Quit", 150, 370, 64, 0xffffff);
  draw_text(cr, "Up and Down choose, Enter starts", kWidth / 2.0, 466, 15, 0xd8ecff, kInk, 0);
  return canvas_scene(cr, "images/menu.bmp");
}

Picture level1() {
  cairo_t* cr = canvas_begin(kWidth, kHeight);
  Scatter s{11};
  fill_vertical(cr, 0, kLevel1WaterLine + kWave, 0x6ab8f0, 0xd8f2ff);
  sun(cr, 470, 56, 24);
  cloud(cr, 30, 30, 0.9);  // a cloud for the top-left marker to sit on
  cloud(cr, 250, 90, 0.7);
  cloud(cr, 560, 150, 0.8);
  // A far shore with pines, the bear's woods.
  hills(cr, kLevel1WaterLine - 4, 10, 260, 40, 0x5a9a58);
  for (int i = 0; i < 9; ++i) {
    // The pines take the first draws, so changing their number also moves the rays, bubbles and
    // sand grains below.
    const double x = 330 + 34 * i + s.range(-6, 6), height = s.range(26, 40);
    pine(cr, x, kLevel1WaterLine, height);
  }
  // Hides the part of the hills below the surface, since their shape runs to the bottom of the
  // picture.
  water(cr, kLevel1WaterLine, kHeight, 0x3a9ad8, 0x0e3c78);
  light_rays(cr, s, 5, 0.06);
  bubbles(cr, s, 26, kLevel1WaterLine + 20, kFloorTop);
  sea_floor(cr, s, 0xe0c890, 0xb89a60);
  rock(cr, 500, kFloorTop + 6, 60, 24, 0x7a8698);
  seaweed(cr, 40, kFloorTop + 4, 70, 0x3aa060, 10);
  seaweed(cr, 70, kFloorTop + 4, 50, 0x2e8a50, -8);
  seaweed(cr, 440, kFloorTop + 4, 60, 0x3aa060, 6);
  // This marker's place touches the right edge: the stone would end at 646 and is cut off at 640.
  marker_stone(cr, 576, 432, 0xa8b4c4);
  return canvas_scene(cr, "images/l1.bmp");
}

Picture end_screen(bool won) {
  cairo_t* cr = canvas_begin(kWidth, kHeight);
  if (won) {
    fill_vertical(cr, 0, kHeight, 0xffb03a, 0xff6a4a);
    // Sun rays and confetti.
    for (int i = 0; i < 16; ++i) {
      // Sixteen wedges start 22.5 degrees apart and are 11.25 wide, so rays and gaps are equal.
      // The radius of 600 passes the farthest corner, about 425 away.
      const double a = i * 2 * kPi / 16;
      cairo_move_to(cr, kWidth / 2.0, 200);
      // The arc is joined to the current point, the centre, by a line, and closing the path gives
      // the wedge its other side.
      cairo_arc(cr, kWidth / 2.0, 200, 600, a, a + kPi / 16);
      cairo_close_path(cr);
    }
    set_rgb(cr, 0xffe070, 0.45);
    cairo_fill(cr);
    Scatter s{5};
    const uint32_t colours[] = {0x4ad0ff, 0x7aee5a, 0xff4a8a, 0xffffff, 0x9a6aff};
    for (int i = 0; i < 90; ++i) {
      cairo_save(cr);
      const double x = s.range(0, kWidth), y = s.range(0, kHeight);
      cairo_translate(cr, x, y);
      // Half a turn is enough, since a rectangle looks the same after 180 degrees. The rectangle
      // is centred on the origin and so turns about its own middle.
      cairo_rotate(cr, s.range(0, kPi));
      cairo_rectangle(cr, -4, -2, 8, 4);
      cairo_restore(cr);
      set_rgb(cr, colours[i % 5]);
      cairo_fill(cr);
    }
    text_line(cr, "You win!", kWidth / 2.0, 250, 110, 0xfff4a0);
  } else {
    fill_vertical(cr, 0, kHeight, 0x3a2a5a, 0x0e0c22);
    Scatter s{3};
    for (int i = 0; i < 70; ++i) {  // rain
      const double x = s.range(0, kWidth), y = s.range(0, kHeight);
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x - 6, y + 18);
    }
    // All the drops are one path with one stroke, so crossing drops do not show brighter spots.
    set_rgb(cr, 0x8a9ad8, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Drawn after the rain, so the drops seem to come from behind the clouds.
    for (int i = 0; i < 3; ++i) cloud(cr, 60 + 220 * i, 40 + 10 * (i % 2), 1.6);
    text_line(cr, "You lose", kWidth / 2.0, 250, 110, 0xff7a6a);
  }
  text_line(cr, "Press any key", kWidth / 2.0, 340, 34, 0xffffff);
  return canvas_scene(cr, won ? "images/you_win.bmp" : "images/you_lose.bmp");
}

Picture level2_above() {
  cairo_t* cr = canvas_begin(kWidth, kHeight);
  Scatter s{21};
  fill_vertical(cr, 0, kHeight, 0x64b4f0, 0xe4f6ff);
  sun(cr, 90, 70, 26);
  cloud(cr, 260, 60, 1.0);
  cloud(cr, 480, 120, 0.8);
  cloud(cr, 140, 230, 0.6);
  // Far hills first, then the nearer ones over them. The far slope is never lower than 410, so the
  // flowers, whose petals start at about 433, stand on green even where the near slope dips to
  // 448.
  hills(cr, 380, 30, 420, 0, 0x8ad06a);
  hills(cr, 430, 18, 300, 120, 0x5ab04a);
  for (int i = 0; i < 24; ++i) {
    const uint32_t petals[] = {0xff8ab0, 0xffffff, 0xffd040, 0xb08aff};
    // The margin of 10 at each side keeps whole flowers in the picture.
    const double x = s.range(10, kWidth - 10), y = s.range(440, 474);
    flower(cr, x, y, petals[i % 4]);
  }
  return canvas_scene(cr, "images/l2_above.bmp");
}

Picture level2_under() {
  cairo_t* cr = canvas_begin(kWidth, kHeight);
  Scatter s{23};
  fill_vertical(cr, 0, kHeight, 0x3aa0d8, 0x0a2e66);
  // The band, the rays and the bubbles are translucent and need the solid gradient beneath them.
  surface_from_below(cr, 0x9adcff);
  light_rays(cr, s, 6, 0.07);
  bubbles(cr, s, 40, 20, kFloorTop);
  sea_floor(cr, s, 0xd8c088, 0xae9058);
  for (int i = 0; i < 8; ++i) {
    const double x = 30 + 80 * i + s.range(-10, 10), height = s.range(50, 110),
                 lean = s.range(-12, 12);
    // Drawn after the sand, with the foot at 466, just under the lowest ripple.
    seaweed(cr, x, kFloorTop + 4, height, i % 2 ? 0x2e8a50 : 0x48b060, lean);
  }
  rock(cr, 210, kFloorTop + 6, 70, 30, 0x6a7688);
  rock(cr, 520, kFloorTop + 6, 50, 20, 0x7a8698);
  return canvas_scene(cr, "images/l2_under.bmp");
}

// Takes one draw for the wall and one for each window, so the size of a building decides how many
// numbers are used up. Changing the window spacing therefore changes every building after it.
void building(cairo_t* cr, Scatter& s, double x, double w, double top, double base) {
  cairo_rectangle(cr, x, top, w, base - top);
  stroke_ink(cr, s.next() < 0.5 ? 0x3a3e6a : 0x46487a, 2);
  // Windows are 7 by 9. The limits keep the last row at least 7 above the base and the last column
  // at least 5 from the right wall.
  for (double wy = top + 10; wy < base - 16; wy += 18) {
    for (double wx = x + 7; wx < x + w - 12; wx += 14) {
      cairo_rectangle(cr, wx, wy, 7, 9);
      set_rgb(cr, s.next() < 0.6 ? 0xffe08a : 0x2a2c50);
      cairo_fill(cr);
    }
  }
}

Picture city() {
  cairo_t* cr = canvas_begin(kWidth, kHeight);
  Scatter s{31};
  const double quay = 440;
  // The sky stops exactly where the quay begins, so these two have to move together.
  fill_vertical(cr, 0, quay, 0x4a5ab0, 0xf4a070);
  cloud(cr, 470, 150, 0.7);
  // Skyline below the plane's band.
  double x = -10;
  while (x < kWidth) {
    const double w = s.range(50, 90);
    // The roof height is the only draw among the arguments, and it is made before the body draws
    // the wall and windows, so the order is the same with every compiler.
    building(cr, s, x, w, s.range(150, 300), quay);
    x += w + s.range(2, 10);
  }
  // The quay, and the harbour water the hero dives into at the bottom; the quay's face goes down
  // into the water's troughs.
  const double harbour = quay + 20, wave = 2;
  // The face runs from 440 to 462, 2 past the water line, to fill the troughs of the harbour's low
  // waves.
  cairo_rectangle(cr, 0, quay, kWidth, harbour + wave - quay);
  stroke_ink(cr, 0x8a8a9a, 2);
  water(cr, harbour, kHeight, 0x3a78b8, 0x1a4a88, wave);
  // The top wall: a riveted girder, with a lit bay where the city's marker hangs.
  cairo_rectangle(cr, -2, -2, kWidth + 4, 10);
  stroke_ink(cr, 0x6a5a6a, 2);
  for (int i = 0; i < 40; ++i) {
    cairo_arc(cr, 8 + 16 * i, 3, 1.6, 0, 2 * kPi);
    set_rgb(cr, 0xb8a8b0);
    cairo_fill(cr);
  }
  // A translucent glow over the girder and the sky, centred near the top of the picture, so its
  // upper part is cut off.
  cairo_pattern_t* lamp =
      cairo_pattern_create_radial(kCityMarkerX + kMarkerWidth / 2, kCityMarkerY + 20, 6,
                                  kCityMarkerX + kMarkerWidth / 2, kCityMarkerY + 20, 56);
  add_stop(lamp, 0, 0xfff4c0, 0.7);
  add_stop(lamp, 1, 0xfff4c0, 0);
  cairo_arc(cr, kCityMarkerX + kMarkerWidth / 2, kCityMarkerY + 20, 56, 0, 2 * kPi);
  cairo_set_source(cr, lamp);
  cairo_fill(cr);
  cairo_pattern_destroy(lamp);
  for (const double x : {kCityMarkerX - 6, kCityMarkerX + kMarkerWidth + 2}) {
    // The brackets span x 282 to 286 and 354 to 358, 2 pixels clear of the marker's place at 288
    // to 352.
    cairo_rectangle(cr, x, 6, 4, kMarkerHeight - 6);  // the bay's brackets
    stroke_ink(cr, 0x8a7a8a, 1.5);
  }
  return canvas_scene(cr, "images/city.bmp");
}

Picture city_under() {
  cairo_t* cr = canvas_begin(kWidth, kHeight);
  Scatter s{37};
  fill_vertical(cr, 0, kHeight, 0x2e70a8, 0x0a2450);
  surface_from_below(cr, 0x8ac8f0);
  light_rays(cr, s, 4, 0.05);
  // Pier piles coming down from the quay above.
  for (const double px : {70.0, 190.0, 450.0, 570.0}) {
    // Starts 2 above the picture so that the outline of the upper end does not show.
    cairo_rectangle(cr, px, -2, 18, 300 + s.range(0, 60));
    stroke_ink(cr, 0x5a4a3a, 2);
  }
  bubbles(cr, s, 30, 20, kFloorTop);
  sea_floor(cr, s, 0x9a9078, 0x787058);
  rock(cr, 40, kFloorTop + 6, 60, 22, 0x5a6270);
  rock(cr, 520, kFloorTop + 6, 80, 28, 0x5a6270);
  // An old tyre and a bottle on the bottom.
  cairo_arc(cr, 180, kFloorTop + 2, 14, 0, 2 * kPi);
  // The inner circle runs the other way round, which makes it a hole under Cairo's default winding
  // rule. Run the same way, it would be filled and the tyre would be a disc.
  cairo_arc_negative(cr, 180, kFloorTop + 2, 6, 2 * kPi, 0);
  stroke_ink(cr, 0x3a3a44, 1.5);
  marker_stone(cr, kCityMarkerX, kCityUnderMarkerY, 0xa0a8b8);
  return canvas_scene(cr, "images/city_under.bmp");
}

void bricks(cairo_t* cr, double y0, double y1, double x0, double x1, uint32_t brick,
            uint32_t mortar) {
  // The whole wall is laid in mortar first; the bricks then leave 2-pixel gaps through which it
  // shows.
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  set_rgb(cr, mortar);
  cairo_fill(cr);
  int row = 0;
  for (double y = y0; y < y1; y += 16, ++row) {
    // Every second row starts half a brick to the left, so the upright joints are staggered.
    for (double x = x0 - (row % 2) * 16; x < x1; x += 32) {
      // Trims the brick to the wall: in a shifted row from x0 = 0 the first one starts at -16 and
      // is drawn from 0 to 15.
      const double l = std::max(x + 1, x0), r = std::min(x + 31, x1);
      // Skips a brick that the trimming leaves without width.
      if (r > l) {
        cairo_rectangle(cr, l, y + 1, r - l, std::min(14.0, y1 - y - 1));
      }
    }
  }
  set_rgb(cr, brick);
  cairo_fill(cr);
}

Picture sewers() {
  cairo_t* cr = canvas_begin(kWidth, kHeight);
  Scatter s{41};
  bricks(cr, 0, kHeight, 0, kWidth, 0x5a4a48, 0x3a302e);
  // A dim tunnel glow in the middle of the wall.
  cairo_pattern_t* glow = cairo_pattern_create_radial(320, 240, 40, 320, 240, 360);
  // Colour and opacity both change outwards, from a pale tint to a dark one. The corners are 400
  // from the centre, past the last radius of 360, and take the last stop.
  add_stop(glow, 0, 0x9a9a60, 0.35);
  add_stop(glow, 1, 0x101010, 0.55);
  cairo_rectangle(cr, 0, 0, kWidth, kHeight);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // Ceiling slab: the top wall.
  cairo_rectangle(cr, -2, -2, kWidth + 4, 12);
  stroke_ink(cr, 0x6a6a70, 2);
  // Pipes along the walls, dripping.
  for (const double py : {90.0, 260.0}) {
    cairo_rectangle(cr, -2, py, kWidth + 4, 16);
    stroke_ink(cr, 0x4a7a5a, 2);
    for (int i = 0; i < 6; ++i) {
      const double dx = 50 + 110 * i + s.range(-20, 20);
      // A coupling 22 high round the 16-high pipe, standing out 3 above and below.
      cairo_rectangle(cr, dx, py - 3, 10, 22);
      stroke_ink(cr, 0x3a6248, 1.5);
      cairo_arc(cr, dx + 5, py + 26 + s.range(0, 12), 2.5, 0, 2 * kPi);
      set_rgb(cr, 0x9ae08a);
      cairo_fill(cr);
    }
  }
  // The floor: solid along the bottom except the opening the bird drops through.
  cairo_rectangle(cr, kSewerOpeningLeft, kFloorTop, kSewerOpeningRight - kSewerOpeningLeft,
                  kHeight - kFloorTop);
  // Making the pattern leaves the rectangle above as the current path, and the fill below uses it.
  cairo_pattern_t* hole = cairo_pattern_create_linear(0, kFloorTop, 0, kHeight);
  add_stop(hole, 0, 0x1a2a14);
  add_stop(hole, 1, 0x4a7030);
  cairo_set_source(cr, hole);
  cairo_fill(cr);
  cairo_pattern_destroy(hole);
  for (const auto& [x0, x1] : {std::pair{0.0, kSewerOpeningLeft}, {kSewerOpeningRight, 640.0}}) {
    cairo_rectangle(cr, x0, kFloorTop, x1 - x0, kHeight - kFloorTop);
    stroke_ink(cr, 0x7a7068, 2);
    // Marks 14 wide every 24 pixels. On the left they run from 10 to 120, clear of the opening; on
    // the right the last starts at 628 and is cut off by the picture's edge.
    for (double x = x0 + 10; x < x1 - 8; x += 24) {
      cairo_rectangle(cr, x, kFloorTop + 6, 14, 6);
      set_rgb(cr, 0x5a524c);
      cairo_fill(cr);
    }
  }
  // Railings marking the edges of the opening.
  for (const double x : {kSewerOpeningLeft, kSewerOpeningRight}) {
    // Centred on the edge, with the foot 2 pixels into the floor, and drawn last so that it covers
    // both the floor and the opening.
    cairo_rectangle(cr, x - 4, kFloorTop - 26, 8, 28);
    stroke_ink(cr, 0xd8b040, 1.5);
  }
  return canvas_scene(cr, "images/sewers.bmp");
}

Picture mucky_water() {
  cairo_t* cr = canvas_begin(kWidth, kHeight);
  Scatter s{43};
  fill_vertical(cr, 0, kHeight, 0x5a7a3a, 0x1a2a12);
  surface_from_below(cr, 0x9ab86a);
  // Floating sludge and junk.
  for (int i = 0; i < 26; ++i) {
    // These limits keep even the largest blob below the light band at the top and above the sand.
    const double x = s.range(0, kWidth), y = s.range(30, kFloorTop - 20), r = s.range(3, 9);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    set_rgb(cr, 0x3a4a20, 0.6);
    cairo_fill(cr);
  }
  bubbles(cr, s, 24, 20, kFloorTop);
  sea_floor(cr, s, 0x4a3e28, 0x2e2618);
  // A drain grate on the bottom where the marker lies.
  marker_stone(cr, kMuckMarkerX, kMuckMarkerY, 0x6a6a60);
  for (int i = 0; i < 6; ++i) {
    // The bars stand at 292 to 347, inside the stone, which reaches from 282 to 358. They have to
    // be drawn after it.
    const double x = kMuckMarkerX + 4 + 11 * i;
    cairo_move_to(cr, x, kFloorTop + 8);
    cairo_line_to(cr, x, kHeight - 4);
  }
  set_rgb(cr, 0x2a2a24);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // A boot and a can.
  cairo_rectangle(cr, 90, kFloorTop - 12, 26, 16);
  stroke_ink(cr, 0x7a8a9a, 1.5);
  cairo_move_to(cr, 500, kFloorTop + 2);
  cairo_line_to(cr, 500, kFloorTop - 26);
  cairo_line_to(cr, 516, kFloorTop - 26);
  cairo_line_to(cr, 516, kFloorTop - 8);
  cairo_line_to(cr, 540, kFloorTop - 6);
  cairo_line_to(cr, 540, kFloorTop + 2);
  cairo_close_path(cr);
  stroke_ink(cr, 0x4a3a2a, 1.5);
  return canvas_scene(cr, "images/muckywater.bmp");
}

Picture lake_above() {
  cairo_t* cr = canvas_begin(kWidth, kHeight);
  Scatter s{51};
  // Gives 210, 4 below the marker's middle at 206, so the marker sits about half in the water.
  const double surface = kLakeMarkerY + kMarkerHeight / 2 + 4;
  fill_vertical(cr, 0, surface + kWave, 0x5aaaf0, 0xe0f4ff);
  sun(cr, 540, 60, 24);
  cloud(cr, 330, 60, 0.9);
  cloud(cr, 540, 150, 0.6);
  water(cr, surface, kHeight, 0x3aa0d8, 0x12508e);
  // Ripples round where the marker floats.
  for (int i = 1; i <= 3; ++i) {
    cairo_save(cr);
    cairo_translate(cr, kLakeMarkerX + kMarkerWidth / 2, surface + 4);
    // Half-widths of 44, 58 and 72 are all more than the marker's 32, so the rings show round it.
    // The scale is undone before the stroke to keep the line even.
    cairo_scale(cr, 30 + 14 * i, 5 + 2 * i);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
    set_rgb(cr, 0xe8f8ff, 0.5);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  for (int i = 0; i < 20; ++i) {
    const double x = s.range(0, kWidth), y = s.range(surface + 30, kHeight);
    cairo_move_to(cr, x, y);
    // The dashes gather in one path, stroked once after the loop, so the half-clear colour does
    // not build up.
    cairo_line_to(cr, x + s.range(10, 30), y);
  }
  set_rgb(cr, 0xbfe8ff, 0.6);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // The angler's boat, its rod held out over where the hook goes down.
  const double boat_top = surface - 14;
  // The hull comes first, then the rim over its top edge, then the angler and the rod, each
  // covering part of what was drawn before.
  cairo_move_to(cr, 4, boat_top);
  cairo_line_to(cr, 150, boat_top);
  cairo_curve_to(cr, 140, surface + 14, 40, surface + 14, 18, surface + 8);
  cairo_close_path(cr);
  stroke_ink(cr, 0xb06a3a, 2);
  cairo_rectangle(cr, 4, boat_top - 2, 146, 5);
  stroke_ink(cr, 0xd89a5a, 1.5);
  cairo_arc(cr, 52, boat_top - 22, 9, 0, 2 * kPi);  // the angler
  stroke_ink(cr, 0xf0c8a0, 1.5);
  cairo_rectangle(cr, 42, boat_top - 14, 20, 14);
  stroke_ink(cr, 0x3a6ac8, 1.5);
  cairo_move_to(cr, 40, boat_top - 34);
  cairo_line_to(cr, 64, boat_top - 38);
  cairo_line_to(cr, 52, boat_top - 30);
  cairo_close_path(cr);
  stroke_ink(cr, 0xe8d04a, 1.2);
  cairo_move_to(cr, 58, boat_top - 10);
  // The rod's tip is 70 above the boat's rim, at the x from which the line then falls straight to
  // the surface.
  cairo_line_to(cr, kLakeLineX, boat_top - 70);
  set_rgb(cr, 0x6a4a2a);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_move_to(cr, kLakeLineX, boat_top - 70);
  cairo_line_to(cr, kLakeLineX, surface);
  set_rgb(cr, 0xf0f4f8);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  return canvas_scene(cr, "images/fish_above.bmp");
}

Picture lake_under() {
  cairo_t* cr = canvas_begin(kWidth, kHeight);
  Scatter s{53};
  fill_vertical(cr, 0, kHeight, 0x2a8ac8, 0x082a5c);
  surface_from_below(cr, 0x9adcff);
  // A shaft of light down the hook's path.
  cairo_move_to(cr, kLakeLineX - 26, 0);
  cairo_line_to(cr, kLakeLineX + 26, 0);
  cairo_line_to(cr, kLakeLineX + 40, kHeight);
  cairo_line_to(cr, kLakeLineX - 40, kHeight);
  cairo_close_path(cr);
  set_rgb(cr, 0xffffff, 0.08);
  cairo_fill(cr);
  light_rays(cr, s, 3, 0.05);
  bubbles(cr, s, 30, 20, kFloorTop);
  sea_floor(cr, s, 0xe0c890, 0xb89a60);
  // Where the marker comes to rest: a pale hollow in the sand, lit from above.
  marker_stone(cr, kLakeFloorMarkerX, kLakeFloorMarkerY, 0xf0e0b0);
  // Coral and weed on the right, rocks.
  for (int i = 0; i < 5; ++i) {
    // The two draws are made in named values before the call, so height always takes the first.
    const double height = s.range(50, 100), lean = s.range(-10, 10);
    seaweed(cr, 300 + 70 * i, kFloorTop + 4, height, i % 2 ? 0x2e8a50 : 0x48b060, lean);
  }
  for (int i = 0; i < 3; ++i) {
    const double cx = 380 + 90 * i;
    // A stem 32 high with two branches leaving it at different heights, stroked together as one
    // path.
    cairo_move_to(cr, cx, kFloorTop + 2);
    cairo_line_to(cr, cx, kFloorTop - 30);
    cairo_move_to(cr, cx, kFloorTop - 14);
    cairo_line_to(cr, cx - 12, kFloorTop - 32);
    cairo_move_to(cr, cx, kFloorTop - 18);
    cairo_line_to(cr, cx + 12, kFloorTop - 36);
    set_rgb(cr, 0xff7a8a);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
  }
  rock(cr, 200, kFloorTop + 6, 64, 26, 0x6a7688);
  return canvas_scene(cr, "images/fish_under.bmp");
}

}  // namespace

// Appends finished pictures, each with its own path and its own seed, so the order here does not
// affect how any of them is drawn.
void add_scenes(std::vector<Picture>& out) {
  out.push_back(menu());
  out.push_back(level1());
  out.push_back(end_screen(false));
  out.push_back(end_screen(true));
  out.push_back(level2_above());
  out.push_back(level2_under());
  out.push_back(city());
  out.push_back(city_under());
  out.push_back(sewers());
  out.push_back(mucky_water());
  out.push_back(lake_above());
  out.push_back(lake_under());
}
