// The game's figures: heroes, enemies, goal marker and digits, each drawn on the colour key.
#include <cmath>
#include <cstdio>
#include <functional>
#include <tuple>

#include "generator.h"
#include "zones.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCycleFrames = 7;      // every animated figure has seven pictures
constexpr int kMarkerFrames = 15;    // the goal marker cycles through fifteen
constexpr uint32_t kInk = 0x262c48;  // outlines: a dark blue-grey, never the black key

// Heroes are drawn in the 64x48 in-game frame; the title size is the same drawing scaled.
constexpr int kSmallWidth = 64, kSmallHeight = 48;
constexpr int kTitleWidth = 160, kTitleHeight = 120;

// Frames played 0..6..1 swing from one end of the movement (0) to the other (1).
double swing_phase(int frame) { return double(frame) / (kCycleFrames - 1); }
// Frames played 0..6, 0..6 go round: frame 7 would be frame 0 again.
double loop_phase(int frame, int frames) { return double(frame) / frames; }

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
}

void fill_ink(cairo_t* cr, uint32_t fill, double ink_width) {
  set_rgb(cr, fill);
  cairo_fill_preserve(cr);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, ink_width);
  cairo_stroke(cr);
}

void fill_pattern_ink(cairo_t* cr, cairo_pattern_t* pattern, double ink_width) {
  cairo_set_source(cr, pattern);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(pattern);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, ink_width);
  cairo_stroke(cr);
}

cairo_pattern_t* vertical(double y0, uint32_t top, double y1, uint32_t bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  add_stop(p, 0, top);
  add_stop(p, 1, bottom);
  return p;
}

void eye(cairo_t* cr, double x, double y, double r, double look_x, uint32_t iris) {
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  fill_ink(cr, 0xffffff, r * 0.3);
  cairo_arc(cr, x + look_x * r * 0.35, y, r * 0.55, 0, 2 * kPi);
  set_rgb(cr, iris);
  cairo_fill(cr);
  cairo_arc(cr, x + look_x * r * 0.35 + r * 0.2, y - r * 0.25, r * 0.2, 0, 2 * kPi);
  set_rgb(cr, 0xffffff);
  cairo_fill(cr);
}

// A two-bladed propeller seen edge-on, turned by angle: the blades' ends move up and down the
// axis, the red-tipped one and the lit face showing which way it turns.
void propeller(cairo_t* cr, double x, double y, double length, double angle) {
  for (const double a : {angle + kPi, angle}) {
    const double tip = y + length * std::cos(a), width = 2 + 1.2 * std::fabs(std::sin(a));
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, tip);
    set_rgb(cr, kInk);
    cairo_set_line_width(cr, width + 2.4);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, tip);
    set_rgb(cr, std::sin(a) > 0 ? 0xe8ecf4 : 0x9aa2b4);  // the face turned to us is lit
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    if (a == angle) {
      cairo_arc(cr, x, tip, width / 2 + 0.6, 0, 2 * kPi);
      set_rgb(cr, 0xe83a2a);
      cairo_fill(cr);
    }
  }
}

std::string numbered(const char* format, int n) {
  char name[96];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

using Drawing = std::function<void(cairo_t*, int frame)>;

// Seven right-facing frames drawn, seven left-facing frames their mirror.
void add_facing_pair(std::vector<Picture>& out, int width, int height, double scale,
                     const char* right_format, const char* left_format, const Drawing& draw) {
  const size_t first = out.size();
  for (int f = 0; f < kCycleFrames; ++f) {
    cairo_t* cr = canvas_begin(width, height);
    cairo_scale(cr, scale, scale);
    draw(cr, f);
    out.push_back(canvas_figure(cr, numbered(right_format, f + 1)));
  }
  for (int f = 0; f < kCycleFrames; ++f) {
    out.push_back(mirrored(out[first + f], numbered(left_format, f + 1)));
  }
}

void add_frames(std::vector<Picture>& out, int width, int height, int frames, const char* format,
                const Drawing& draw) {
  for (int f = 0; f < frames; ++f) {
    cairo_t* cr = canvas_begin(width, height);
    draw(cr, f);
    out.push_back(canvas_figure(cr, numbered(format, f + 1)));
  }
}

}  // namespace

// Marlo, the fish, facing right: the tail beats from up (frame 0) to down (frame 6).
void draw_marlo(cairo_t* cr, int frame) {
  const double beat = std::cos(kPi * swing_phase(frame));  // 1 .. -1
  cairo_translate(cr, 4, 0);  // the beating tail clear of the frame's left edge
  // Tail, hinged where it meets the body.
  cairo_save(cr);
  cairo_translate(cr, 14, 25);
  cairo_rotate(cr, 0.32 * beat);
  cairo_scale(cr, 0.85 + 0.15 * std::fabs(beat), 1);
  cairo_move_to(cr, 3, 0);
  cairo_curve_to(cr, -4, -6, -9, -13, -12, -15);
  cairo_curve_to(cr, -9, -6, -9, 6, -12, 15);
  cairo_curve_to(cr, -9, 13, -4, 6, 3, 0);
  cairo_close_path(cr);
  cairo_restore(cr);
  fill_pattern_ink(cr, vertical(10, 0xff7a10, 40, 0xffb040), 1.3);
  // Dorsal fin, rippling.
  cairo_move_to(cr, 22, 13);
  cairo_curve_to(cr, 25, 5 - beat, 33, 1 + beat, 42, 11);
  cairo_close_path(cr);
  fill_ink(cr, 0xff8a1e, 1.3);
  // Body with two white bands.
  ellipse(cr, 33, 25, 21, 15);
  cairo_pattern_t* body = vertical(10, 0xff8c1a, 40, 0xffc85a);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  cairo_save(cr);
  cairo_clip_preserve(cr);
  cairo_new_path(cr);
  for (const double x : {26.0, 41.0}) {
    cairo_move_to(cr, x - 2, 8);
    cairo_curve_to(cr, x + 3, 18, x + 3, 32, x - 2, 42);
  }
  cairo_set_line_width(cr, 6.5);
  set_rgb(cr, kInk);
  cairo_stroke_preserve(cr);
  cairo_set_line_width(cr, 4.2);
  set_rgb(cr, 0xfff8ee);
  cairo_stroke(cr);
  cairo_restore(cr);
  ellipse(cr, 33, 25, 21, 15);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  // Side fin behind the head, flapping against the tail.
  cairo_save(cr);
  cairo_translate(cr, 36, 30);
  cairo_rotate(cr, -0.35 * beat);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, -4, -3, -10, -1, -12, 3);
  cairo_curve_to(cr, -8, 6, -3, 5, 0, 0);
  cairo_close_path(cr);
  cairo_restore(cr);
  fill_ink(cr, 0xff7a18, 1.1);
  // Face.
  eye(cr, 45, 20, 5.5, 1, 0x1c2240);
  ellipse(cr, 47, 28, 2.6, 1.6);
  set_rgb(cr, 0xff6a6a);
  cairo_fill(cr);
  cairo_arc(cr, 50, 27, 3.2, 0.3 * kPi, 0.8 * kPi);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// Wren, the bird, facing right: the wings beat from up (frame 0) to down (frame 6).
void draw_wren(cairo_t* cr, int frame) {
  const double t = swing_phase(frame);
  const double bob = 1.5 * std::sin(kPi * t);
  // The far wing, darker, behind the body.
  const double wing = 1.05 - 1.95 * t;  // radians: positive lifts the tip
  cairo_save(cr);
  cairo_translate(cr, 30, 24 + bob);
  cairo_rotate(cr, wing * 0.8 + 0.25);
  ellipse(cr, -10, 0, 11, 4);
  cairo_restore(cr);
  fill_ink(cr, 0x5e3a1e, 1.2);
  // Cocked tail.
  cairo_move_to(cr, 20, 26 + bob);
  cairo_line_to(cr, 5, 9 + bob);
  cairo_curve_to(cr, 7, 5 + bob, 11, 5 + bob, 13, 7 + bob);
  cairo_line_to(cr, 25, 22 + bob);
  cairo_close_path(cr);
  fill_ink(cr, 0x8a5630, 1.3);
  set_rgb(cr, 0x5a3418);
  cairo_set_line_width(cr, 1.1);
  for (int i = 0; i < 3; ++i) {
    const double y = 10 + 4.5 * i + bob;
    cairo_move_to(cr, 8 + 3.2 * i, y);
    cairo_line_to(cr, 12 + 3.2 * i, y - 1.5);
  }
  cairo_stroke(cr);
  // Legs.
  cairo_move_to(cr, 27, 38 + bob);
  cairo_line_to(cr, 26, 45);
  cairo_move_to(cr, 33, 38 + bob);
  cairo_line_to(cr, 34, 45);
  set_rgb(cr, 0xe08a30);
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
  // Body and head.
  ellipse(cr, 30, 28 + bob, 15, 12);
  fill_pattern_ink(cr, vertical(16 + bob, 0xa8703e, 40 + bob, 0xf2d6a6), 1.3);
  cairo_arc(cr, 43, 19 + bob, 9.5, 0, 2 * kPi);
  fill_pattern_ink(cr, vertical(10 + bob, 0x9a6234, 28 + bob, 0xd6a870), 1.3);
  // Beak.
  cairo_move_to(cr, 50.5, 16.5 + bob);
  cairo_line_to(cr, 60, 20 + bob);
  cairo_line_to(cr, 50.5, 23 + bob);
  cairo_close_path(cr);
  fill_ink(cr, 0xffb428, 1.1);
  // Eye stripe and eye.
  cairo_move_to(cr, 37, 15 + bob);
  cairo_curve_to(cr, 41, 12.5 + bob, 46, 12.5 + bob, 50, 14.5 + bob);
  set_rgb(cr, 0xf6e6c4);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  eye(cr, 45.5, 18.5 + bob, 3.4, 1, 0x1c2240);
  // The near wing, in front of the body.
  cairo_save(cr);
  cairo_translate(cr, 29, 25 + bob);
  cairo_rotate(cr, wing);
  cairo_move_to(cr, 4, -3);
  cairo_curve_to(cr, -6, -8, -18, -6, -24, 0);
  cairo_curve_to(cr, -18, 3, -10, 7, 4, 4);
  cairo_close_path(cr);
  cairo_restore(cr);
  fill_ink(cr, 0x7e4c26, 1.3);
  cairo_save(cr);
  cairo_translate(cr, 29, 25 + bob);
  cairo_rotate(cr, wing);
  set_rgb(cr, 0xe8c89a);
  cairo_set_line_width(cr, 1.1);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, -6 - 5.5 * i, -3 + 0.5 * i);
    cairo_line_to(cr, -9 - 5.5 * i, 2.5);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

namespace {

// The evil fish, facing left: a purple brute whose open jaws bite at the mouth point. The
// right-facing pictures are its mirror (the rules use the same point for both).
void draw_evil_fish(cairo_t* cr, int frame) {
  const double t = swing_phase(frame);
  const double beat = std::cos(kPi * t);
  const double gape = 0.5 + 0.5 * std::sin(kPi * t);  // the jaws chomp once a cycle
  const double mx = kEvilFishMouth.x0, my = kEvilFishMouth.y0;
  // Forked tail on the right.
  cairo_save(cr);
  cairo_translate(cr, 51, 26);  // the tail's beat clear of the frame's edge
  cairo_rotate(cr, -0.3 * beat);
  cairo_move_to(cr, -3, 0);
  cairo_line_to(cr, 7, -14);
  cairo_line_to(cr, 4, 0);
  cairo_line_to(cr, 7, 14);
  cairo_close_path(cr);
  cairo_restore(cr);
  fill_ink(cr, 0x3a2054, 1.2);
  // Spiky back fin.
  cairo_move_to(cr, 22, 8);
  for (int i = 0; i < 5; ++i) {
    cairo_line_to(cr, 26 + 5 * i, 2.5 + (i % 2) * 2 + beat);
    cairo_line_to(cr, 29 + 5 * i, 7 + i * 1.4);
  }
  cairo_close_path(cr);
  fill_ink(cr, 0x3e2058, 1.1);
  // A blunt, heavy-jawed body, nose to the left, darker than Marlo in every kind of sight.
  auto body_path = [cr] {
    cairo_move_to(cr, 55, 20);
    cairo_curve_to(cr, 44, 8, 30, 4, 18, 6);
    cairo_curve_to(cr, 8, 8, 3, 14, 3, 20);
    cairo_curve_to(cr, 3, 30, 8, 38, 20, 40);
    cairo_curve_to(cr, 34, 42, 46, 38, 55, 31);
    cairo_close_path(cr);
  };
  body_path();
  fill_pattern_ink(cr, vertical(5, 0x3a2052, 41, 0x685284), 1.4);
  // Scales.
  set_rgb(cr, 0x4a2c66);
  cairo_set_line_width(cr, 1.1);
  for (int i = 0; i < 3; ++i) {
    cairo_move_to(cr, 38 + 5 * i, 16 + i);
    cairo_curve_to(cr, 41 + 5 * i, 21, 41 + 5 * i, 27, 38 + 5 * i, 33 - i);
  }
  cairo_stroke(cr);
  // The open jaws: a dark wedge from the hinge behind the bite point out to the lips, kept
  // inside the body; the lips open wider and narrower as it chomps.
  const double upper = my - 4 - 3 * gape, lower = my + 8 + 3 * gape;
  const double hinge_x = mx + 10, hinge_y = my + 2;
  cairo_save(cr);
  body_path();
  cairo_clip(cr);
  cairo_move_to(cr, hinge_x, hinge_y);
  cairo_line_to(cr, 0, upper - 4);
  cairo_line_to(cr, 0, lower + 4);
  cairo_close_path(cr);
  fill_ink(cr, 0x681428, 1.4);
  // Teeth along both lips.
  set_rgb(cr, 0xfffbe8);
  for (int i = 0; i < 3; ++i) {
    const double k = (i + 0.3) / 3.5;
    const double x = 2 + k * (hinge_x - 2);
    const double yu = (upper - 4) + (x / hinge_x) * (hinge_y - upper + 4);
    const double yl = (lower + 4) + (x / hinge_x) * (hinge_y - lower - 4);
    cairo_move_to(cr, x - 2, yu - 0.5);
    cairo_line_to(cr, x + 2, yu + 0.5);
    cairo_line_to(cr, x + 0.3, yu + 4);
    cairo_close_path(cr);
    cairo_move_to(cr, x - 2, yl + 0.5);
    cairo_line_to(cr, x + 2, yl - 0.5);
    cairo_line_to(cr, x + 0.3, yl - 4);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_restore(cr);
  // Red eye under an angry brow.
  cairo_arc(cr, 30, 11.5, 3.6, 0, 2 * kPi);
  fill_ink(cr, 0xff3a2a, 1);
  ellipse(cr, 30, 11.5, 0.9, 2.6);
  set_rgb(cr, 0xfff060);
  cairo_fill(cr);
  cairo_move_to(cr, 24, 6.5);
  cairo_line_to(cr, 36, 9.5);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Side fin.
  cairo_save(cr);
  cairo_translate(cr, 34, 30);
  cairo_rotate(cr, 0.5 * beat);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, 8, 5);
  cairo_line_to(cr, 2, 7);
  cairo_close_path(cr);
  cairo_restore(cr);
  fill_ink(cr, 0x5a3478, 1);
}

// The bear, facing the player: its body stands on the bear's catch zone; it walks in place.
void draw_bear(cairo_t* cr, int frame) {
  const double step = std::cos(kPi * swing_phase(frame));  // 1 .. -1
  const Zone& z = kBearBody;
  const double cx = (z.x0 + z.x1) / 2.0;
  const double bob = 1.5 * (1 - std::fabs(step));
  const uint32_t fur = 0x8c5a30, light = 0xd8b07c;
  cairo_translate(cr, 0, 2);  // the ears clear of the frame's top edge
  // Legs, one lifted while the other carries.
  for (const int side : {-1, 1}) {
    const double lift = 4 * step * side;
    const double x = cx + side * 11;
    cairo_move_to(cr, x - 7, 56 + bob);
    cairo_line_to(cr, x - 7, 84 - std::max(0.0, lift));
    cairo_curve_to(cr, x - 9, 91 - std::max(0.0, lift), x + 9, 91 - std::max(0.0, lift), x + 8,
                   84 - std::max(0.0, lift));
    cairo_line_to(cr, x + 7, 56 + bob);
    cairo_close_path(cr);
    fill_ink(cr, 0x7a4c28, 1.6);
    ellipse(cr, x, 85 - std::max(0.0, lift), 5, 2.5);
    set_rgb(cr, light);
    cairo_fill(cr);
  }
  // Arms swing against the legs.
  for (const int side : {-1, 1}) {
    cairo_save(cr);
    cairo_translate(cr, cx + side * 22, 34 + bob);
    cairo_rotate(cr, side * (0.35 + 0.25 * step * side));
    cairo_move_to(cr, -6, 0);
    cairo_line_to(cr, -6, 22);
    cairo_arc_negative(cr, 0, 22, 6, kPi, 0);
    cairo_line_to(cr, 6, 0);
    cairo_close_path(cr);
    fill_ink(cr, 0x7a4c28, 1.6);
    set_rgb(cr, 0xf4ecd8);
    cairo_set_line_width(cr, 1.2);
    for (int c = -1; c <= 1; ++c) {
      cairo_move_to(cr, 2.8 * c, 26);
      cairo_line_to(cr, 2.8 * c, 30);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
  }
  // Torso over the zone, belly patch.
  cairo_new_path(cr);
  const double w = (z.x1 - z.x0) / 2.0;
  cairo_move_to(cr, cx - w + 4, 22 + bob);
  cairo_curve_to(cr, cx - w - 2, 34 + bob, cx - w - 2, 56 + bob, cx - w + 6, 66 + bob);
  cairo_curve_to(cr, cx - 10, 72 + bob, cx + 10, 72 + bob, cx + w - 6, 66 + bob);
  cairo_curve_to(cr, cx + w + 2, 56 + bob, cx + w + 2, 34 + bob, cx + w - 4, 22 + bob);
  cairo_close_path(cr);
  fill_pattern_ink(cr, vertical(20, fur, 70, 0x6e4422), 1.6);
  ellipse(cr, cx, 48 + bob, 14, 15);
  set_rgb(cr, light);
  cairo_fill(cr);
  // Head with round ears and a cross brow.
  for (const int side : {-1, 1}) {
    cairo_arc(cr, cx + side * 13, 7 + bob, 6, 0, 2 * kPi);
    fill_ink(cr, fur, 1.5);
    cairo_arc(cr, cx + side * 13, 7 + bob, 3, 0, 2 * kPi);
    set_rgb(cr, 0xc8906a);
    cairo_fill(cr);
  }
  ellipse(cr, cx, 19 + bob, 17, 14.5);
  fill_pattern_ink(cr, vertical(5, 0x9a6636, 34, fur), 1.6);
  ellipse(cr, cx, 25 + bob, 8, 6);
  fill_ink(cr, light, 1.2);
  ellipse(cr, cx, 22 + bob, 3.2, 2.2);
  set_rgb(cr, 0x2a1c18);
  cairo_fill(cr);
  cairo_move_to(cr, cx - 3.5, 28 + bob);
  cairo_line_to(cr, cx, 26.5 + bob);
  cairo_line_to(cr, cx + 3.5, 28 + bob);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  for (const int side : {-1, 1}) {
    cairo_arc(cr, cx + side * 7, 16 + bob, 2.4, 0, 2 * kPi);
    fill_ink(cr, 0xfff4d0, 0.8);
    cairo_arc(cr, cx + side * 6.5, 16.5 + bob, 1.3, 0, 2 * kPi);
    set_rgb(cr, 0x241a20);
    cairo_fill(cr);
    cairo_move_to(cr, cx + side * 11, 11 + bob);
    cairo_line_to(cr, cx + side * 3, 14 + bob);
  }
  set_rgb(cr, 0x3a2418);
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
}

// A worm lying along the bottom of its frame with its head raised over the catch zone.
void draw_worm(cairo_t* cr, int frame, bool good) {
  const double t = swing_phase(frame);
  // Bright green against dark maroon: the two differ in brightness as well as hue, so that no
  // kind of colour blindness, nor greyscale, makes them alike. The evil one's horns and spikes
  // tell them apart by shape too.
  const uint32_t skin = good ? 0x7ee46a : 0x5a0c16;
  const uint32_t ring = good ? 0x56c046 : 0x36060e;
  const double neck_x = kWormBody.x1 + 2;
  const int segments = 9;
  // Segments from the tail to the neck, with a wave running along them.
  for (int i = 0; i < segments; ++i) {
    const double s = double(i) / (segments - 1);
    const double x = 8 + s * (neck_x - 8);
    const double y = 37 + 2.2 * std::sin(2 * kPi * (1.3 * s) - kPi * t) * (1 - s);
    const double r = 4 + 3.4 * s;
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    fill_ink(cr, i % 2 ? skin : ring, 1.1);
  }
  // Neck rising to the head.
  const double sway = 2 * std::sin(kPi * t);
  const double hx = neck_x - 2 + sway, hy = 19 - std::fabs(sway) * 0.5;
  cairo_move_to(cr, neck_x, 38);
  cairo_curve_to(cr, neck_x + 3, 31, hx + 2, 27, hx, hy);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 15.5);
  cairo_stroke_preserve(cr);
  set_rgb(cr, skin);
  cairo_set_line_width(cr, 13);
  cairo_stroke(cr);
  cairo_arc(cr, hx, hy, 10, 0, 2 * kPi);
  fill_pattern_ink(cr, vertical(hy - 10, good ? 0x9cf07a : 0x8a2228, hy + 10, skin), 1.3);
  if (good) {
    // Round friendly eyes, rosy cheeks and a wide smile; a leaf on top.
    eye(cr, hx - 3.5, hy - 2, 3.2, 0.6, 0x1c2240);
    eye(cr, hx + 4, hy - 2, 3.2, 0.6, 0x1c2240);
    cairo_arc(cr, hx + 0.5, hy + 2.5, 4.5, 0.15 * kPi, 0.85 * kPi);
    set_rgb(cr, kInk);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    for (const double dx : {-6.5, 7.5}) {
      ellipse(cr, hx + dx, hy + 3.5, 2, 1.3);
      set_rgb(cr, 0xff9a9a);
      cairo_fill(cr);
    }
    cairo_move_to(cr, hx, hy - 9.5);
    cairo_curve_to(cr, hx + 2, hy - 15, hx + 7, hy - 16, hx + 9, hy - 15);
    cairo_curve_to(cr, hx + 7, hy - 11, hx + 3, hy - 9, hx, hy - 9.5);
    fill_ink(cr, 0x9cf06c, 1);
  } else {
    // Two curved horns, slanted yellow eyes, a scowl and fangs; spikes down the back.
    for (const int side : {-1, 1}) {
      cairo_move_to(cr, hx + side * 2.5, hy - 9.6);
      cairo_curve_to(cr, hx + side * 7, hy - 13, hx + side * 9, hy - 14.5, hx + side * 12, hy - 16);
      cairo_curve_to(cr, hx + side * 11.5, hy - 12, hx + side * 10, hy - 9, hx + side * 8.5,
                     hy - 6);
      cairo_close_path(cr);
      fill_ink(cr, 0xb09868, 1);
    }
    for (const int side : {-1, 1}) {
      const double ex = hx + side * 4;
      cairo_move_to(cr, ex - 3, hy - 3 - side * 1.2);
      cairo_line_to(cr, ex + 3, hy - 3 + side * 1.2);
      cairo_line_to(cr, ex + side * 1.5, hy + 1);
      cairo_close_path(cr);
      fill_ink(cr, 0xffe040, 0.9);
      cairo_arc(cr, ex + side * 0.5, hy - 1.5, 1, 0, 2 * kPi);
      set_rgb(cr, 0x3a0a10);
      cairo_fill(cr);
    }
    cairo_move_to(cr, hx - 4.5, hy + 5.5);
    cairo_curve_to(cr, hx - 1, hy + 3, hx + 2, hy + 3, hx + 5.5, hy + 5.5);
    set_rgb(cr, kInk);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    set_rgb(cr, 0xfffbe8);
    for (const int side : {-1, 1}) {
      cairo_move_to(cr, hx + side * 3 - 1.2, hy + 4.3);
      cairo_line_to(cr, hx + side * 3 + 1.2, hy + 4.3);
      cairo_line_to(cr, hx + side * 3, hy + 7.5);
      cairo_close_path(cr);
    }
    cairo_fill(cr);
    for (int i = 1; i < segments - 1; i += 2) {
      const double s = double(i) / (segments - 1);
      const double x = 8 + s * (neck_x - 8);
      const double y = 37 + 2.2 * std::sin(2 * kPi * (1.3 * s) - kPi * t) * (1 - s);
      const double r = 4 + 3.4 * s;
      cairo_move_to(cr, x - 2.5, y - r + 0.5);
      cairo_line_to(cr, x, y - r - 6);
      cairo_line_to(cr, x + 2.5, y - r + 0.5);
      cairo_close_path(cr);
    }
    fill_ink(cr, 0x4a1018, 0.8);
  }
}

// The plane, facing right: its fuselage fills the catch span; the propeller turns.
void draw_plane(cairo_t* cr, int frame) {
  const Zone& z = kPlaneSpan;
  const double nose = z.x1 - 4, tail = z.x0;
  const double turn = 2 * kPi * loop_phase(frame, kCycleFrames);
  // Far wing.
  ellipse(cr, 92, 22, 26, 4);
  fill_ink(cr, 0xc83028, 1.3);
  // Fuselage with its tail fin.
  cairo_move_to(cr, nose, 20);
  cairo_curve_to(cr, nose + 5, 22, nose + 5, 34, nose, 36);
  cairo_curve_to(cr, 100, 42, 60, 40, tail + 8, 32);
  cairo_line_to(cr, tail, 30);
  cairo_line_to(cr, tail + 2, 6);
  cairo_line_to(cr, tail + 12, 6);
  cairo_line_to(cr, tail + 26, 20);
  cairo_curve_to(cr, 60, 16, 110, 16, nose, 20);
  cairo_close_path(cr);
  fill_pattern_ink(cr, vertical(6, 0xff6a4a, 42, 0xc82a22), 1.5);
  // White flash along the side, tail stripes.
  cairo_move_to(cr, tail + 16, 27);
  cairo_curve_to(cr, 60, 30, 110, 30, nose - 4, 27);
  set_rgb(cr, 0xfff6e6);
  cairo_set_line_width(cr, 3.2);
  cairo_stroke(cr);
  cairo_move_to(cr, tail + 4, 11);
  cairo_line_to(cr, tail + 14, 11);
  cairo_stroke(cr);
  // Cockpit with a goggled pilot.
  cairo_arc(cr, 104, 15, 6, 0, 2 * kPi);
  fill_ink(cr, 0x8a5a3a, 1.2);
  ellipse(cr, 106.5, 13.5, 3.5, 2);
  fill_ink(cr, 0x9ad8ff, 0.9);
  cairo_move_to(cr, 92, 20);
  cairo_curve_to(cr, 94, 8, 114, 8, 118, 19);
  set_rgb(cr, 0xbfe8ff);
  cairo_set_line_width(cr, 1.8);
  cairo_stroke(cr);
  // Near wing, wheels.
  cairo_move_to(cr, 112, 42);
  cairo_line_to(cr, 116, 50);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_arc(cr, 116, 50, 4.5, 0, 2 * kPi);
  fill_ink(cr, 0x50586a, 1.2);
  ellipse(cr, 96, 34, 30, 5);
  fill_pattern_ink(cr, vertical(29, 0xfff0c0, 39, 0xe8c070), 1.4);
  // Propeller on the nose, seen edge-on as it turns: one blade with a red tip.
  propeller(cr, nose + 7, 28, 19, turn);
  cairo_arc(cr, nose + 5, 28, 3.5, 0, 2 * kPi);
  fill_ink(cr, 0xffcc30, 1.1);
}

// The submarine, facing right: a shark-mouthed steel hull over the catch span.
void draw_submarine(cairo_t* cr, int frame) {
  const Zone& z = kSubmarineSpan;
  const double phase = loop_phase(frame, kCycleFrames);
  const double left = z.x0 + 2, right = z.x1, top = 50, bottom = 96;
  const double r = (bottom - top) / 2;
  // Rising bubbles behind the propeller.
  for (int i = 0; i < 3; ++i) {
    const double p = std::fmod(phase + i / 3.0, 1.0);
    cairo_arc(cr, left - 3 + 2.5 * std::sin(2 * kPi * p + i), 68 - 58 * p, 1.8 + 1.6 * p, 0,
              2 * kPi);
    fill_ink(cr, 0xc8ecff, 1);
  }
  // Propeller.
  propeller(cr, left - 8, 73, 14, 2 * kPi * phase);
  cairo_rectangle(cr, left - 8, 71, 10, 4);
  fill_ink(cr, 0x6a7484, 1);
  // Conning tower and periscope.
  cairo_move_to(cr, 92, 28);
  cairo_line_to(cr, 92, 10);
  cairo_line_to(cr, 103, 10);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  set_rgb(cr, 0x8a98a8);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  cairo_move_to(cr, 64, top + 2);
  cairo_line_to(cr, 70, 26);
  cairo_curve_to(cr, 72, 22, 98, 22, 100, 26);
  cairo_line_to(cr, 106, top + 2);
  cairo_close_path(cr);
  fill_pattern_ink(cr, vertical(22, 0x7a8898, 52, 0x4a5664), 1.5);
  // Hull.
  cairo_new_sub_path(cr);
  cairo_arc(cr, left + r, top + r, r, 0.5 * kPi, 1.5 * kPi);
  cairo_arc(cr, right - r, top + r, r, 1.5 * kPi, 0.5 * kPi);
  cairo_close_path(cr);
  fill_pattern_ink(cr, vertical(top, 0x8494a6, bottom, 0x3a4452), 1.6);
  // Red stripe, portholes.
  cairo_move_to(cr, left + 6, 84);
  cairo_line_to(cr, right - 6, 84);
  set_rgb(cr, 0xd4402a);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  for (int i = 0; i < 3; ++i) {
    cairo_arc(cr, 56 + 20 * i, 67, 5.5, 0, 2 * kPi);
    fill_ink(cr, 0xffe070, 1.6);
  }
  // Shark's mouth painted on the nose.
  cairo_move_to(cr, right - 26, 78);
  cairo_curve_to(cr, right - 18, 86, right - 8, 84, right - 3, 76);
  cairo_line_to(cr, right - 26, 78);
  fill_ink(cr, 0x6a1020, 1.2);
  set_rgb(cr, 0xfff8e8);
  for (int i = 0; i < 4; ++i) {
    const double x = right - 24 + 5 * i;
    cairo_move_to(cr, x, 78 - 0.1 * i);
    cairo_line_to(cr, x + 4, 78 - 0.1 * i);
    cairo_line_to(cr, x + 2, 82);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_arc(cr, right - 16, 63, 3.5, 0, 2 * kPi);
  fill_ink(cr, 0xffffff, 1);
  cairo_arc(cr, right - 15, 63, 1.8, 0, 2 * kPi);
  set_rgb(cr, 0x1c2240);
  cairo_fill(cr);
  // Tail fins.
  cairo_move_to(cr, left + 10, top + 8);
  cairo_line_to(cr, left + 2, top - 4);
  cairo_line_to(cr, left + 16, top + 4);
  cairo_close_path(cr);
  cairo_move_to(cr, left + 10, bottom - 8);
  cairo_line_to(cr, left + 2, bottom + 4);
  cairo_line_to(cr, left + 16, bottom - 4);
  cairo_close_path(cr);
  fill_ink(cr, 0x5a6674, 1.3);
}

// A sewer rat standing up, facing right, its chest on the catch zone.
void draw_rat(cairo_t* cr) {
  const Zone& z = kRatBody;
  const double cx = (z.x0 + z.x1) / 2.0;
  const uint32_t fur = 0x7c6c62, pink = 0xf0a0aa;
  // Tail curling behind.
  cairo_move_to(cr, cx - 12, 100);
  cairo_curve_to(cr, cx - 30, 104, cx - 30, 84, cx - 24, 70);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  set_rgb(cr, pink);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Feet.
  for (const double dx : {-8.0, 7.0}) {
    ellipse(cr, cx + dx + 3, 112, 8, 3.5);
    fill_ink(cr, pink, 1.2);
  }
  // Body and belly.
  ellipse(cr, cx, 74, 18, 38);
  fill_pattern_ink(cr, vertical(36, 0x8c7c72, 112, 0x5e5048), 1.5);
  ellipse(cr, cx + 3, 78, 10, 26);
  set_rgb(cr, 0xc4b4a4);
  cairo_fill(cr);
  // Arms reaching forward with claws.
  for (const double y : {54.0, 64.0}) {
    cairo_move_to(cr, cx + 4, y);
    cairo_curve_to(cr, cx + 14, y + 2, cx + 18, y + 4, cx + 22, y + 2);
    set_rgb(cr, kInk);
    cairo_set_line_width(cr, 5.5);
    cairo_stroke_preserve(cr);
    set_rgb(cr, fur);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    cairo_move_to(cr, cx + 22, y + 2);
    cairo_line_to(cr, cx + 26, y + 1);
    cairo_move_to(cr, cx + 22, y + 2);
    cairo_line_to(cr, cx + 26, y + 4);
    set_rgb(cr, 0xf4ecd8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
  }
  // Ears, head and snout.
  for (const double dx : {-7.0, 4.0}) {
    cairo_arc(cr, cx + dx, 16, 7, 0, 2 * kPi);
    fill_ink(cr, fur, 1.3);
    cairo_arc(cr, cx + dx, 16, 4, 0, 2 * kPi);
    set_rgb(cr, pink);
    cairo_fill(cr);
  }
  cairo_move_to(cr, cx - 12, 30);
  cairo_curve_to(cr, cx - 12, 16, cx + 6, 14, cx + 12, 24);
  cairo_line_to(cr, cx + 27, 32);
  cairo_curve_to(cr, cx + 26, 36, cx + 14, 40, cx + 4, 42);
  cairo_curve_to(cr, cx - 6, 43, cx - 12, 38, cx - 12, 30);
  cairo_close_path(cr);
  fill_pattern_ink(cr, vertical(14, 0x9a8a80, 42, fur), 1.4);
  cairo_arc(cr, cx + 26.5, 32, 2.6, 0, 2 * kPi);
  fill_ink(cr, 0xff7a8c, 0.9);
  // Teeth, whiskers, a red eye.
  cairo_rectangle(cr, cx + 17, 37, 2.5, 4);
  cairo_rectangle(cr, cx + 19.5, 37, 2.5, 4);
  fill_ink(cr, 0xfff8e0, 0.7);
  set_rgb(cr, 0xd8d0c8);
  cairo_set_line_width(cr, 1.1);
  for (const double dy : {-3.0, 1.0}) {
    cairo_move_to(cr, cx + 20, 32 + dy * 0.3);
    cairo_line_to(cr, cx + 28, 29 + dy);
  }
  cairo_stroke(cr);
  cairo_arc(cr, cx + 6, 25, 3, 0, 2 * kPi);
  fill_ink(cr, 0xff2a20, 0.9);
  cairo_arc(cr, cx + 6.8, 24.6, 1, 0, 2 * kPi);
  set_rgb(cr, 0xfff0c0);
  cairo_fill(cr);
  cairo_move_to(cr, cx + 1, 20);
  cairo_line_to(cr, cx + 10, 22.5);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
}

// The hook on its line. The bait worm hangs from the bait point, so the bend is drawn where the
// worm's lying body will cover its point.
void draw_hook(cairo_t* cr) {
  const double shank_x = kHookLineX, bend_x = shank_x - 9, bend_y = kHookBait.y0 + 36;
  cairo_move_to(cr, shank_x, 0);
  cairo_line_to(cr, shank_x, bend_y - 30);
  set_rgb(cr, 0xe4ecf4);
  cairo_set_line_width(cr, 1.6);
  cairo_stroke(cr);
  ellipse(cr, shank_x, 34, 3, 4);
  fill_ink(cr, 0x7a8494, 1);
  cairo_arc(cr, shank_x, bend_y - 28, 2.5, 0, 2 * kPi);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 4.2);
  cairo_stroke_preserve(cr);
  set_rgb(cr, 0xc8d0dc);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_move_to(cr, shank_x, bend_y - 26);
  cairo_line_to(cr, shank_x, bend_y);
  cairo_arc(cr, bend_x, bend_y, 9, 0, kPi);
  cairo_line_to(cr, bend_x - 9, bend_y - 12);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 5);
  cairo_stroke_preserve(cr);
  set_rgb(cr, 0xd4dce8);
  cairo_set_line_width(cr, 2.8);
  cairo_stroke(cr);
  cairo_move_to(cr, bend_x - 10.5, bend_y - 12);
  cairo_line_to(cr, bend_x - 9, bend_y - 17);
  cairo_line_to(cr, bend_x - 5, bend_y - 8);
  cairo_close_path(cr);
  fill_ink(cr, 0xd4dce8, 1.1);
}

// The goal marker: a lifebuoy turning slowly, its four red bands going round once in a quarter
// turn over the fifteen frames, with a glint that pulses.
void draw_marker(cairo_t* cr, int frame) {
  const Zone& z = kMarkerBody;
  const double cx = (z.x0 + z.x1) / 2.0, cy = (z.y0 + z.y1) / 2.0 + 1.5;
  // A pixel in from the zone's sides: its right side is the frame's edge, which would cut the rim.
  const double rx = (z.x1 - z.x0) / 2.0 - 1, ry = (z.y1 - z.y0) / 2.0 + 2.5;
  const double phase = loop_phase(frame, kMarkerFrames);
  const double turn = phase * kPi / 2;
  const double inner = 0.42;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 0, 0, inner, 2 * kPi, 0);
  cairo_restore(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  set_rgb(cr, 0xfffaf0);
  cairo_fill_preserve(cr);
  cairo_save(cr);
  cairo_clip(cr);
  set_rgb(cr, 0xe8382c);
  for (int i = 0; i < 4; ++i) {
    const double a = turn + i * kPi / 2;
    cairo_move_to(cr, cx, cy);
    cairo_arc(cr, cx, cy, 2 * rx, a - 0.36, a + 0.36);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Outline of both rims.
  ellipse(cr, cx, cy, rx, ry);
  ellipse(cr, cx, cy, rx * inner, ry * inner);
  set_rgb(cr, kInk);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // Rope loops around the rim.
  set_rgb(cr, 0xe8c070);
  cairo_set_line_width(cr, 1.6);
  for (int i = 0; i < 4; ++i) {
    const double a = turn + kPi / 4 + i * kPi / 2;
    cairo_arc(cr, cx + rx * 0.72 * std::cos(a), cy + ry * 0.72 * std::sin(a), 3, 0, 2 * kPi);
    cairo_stroke(cr);
  }
  // Gold glint in the middle, the goal's sparkle.
  const double glow = 0.6 + 0.4 * std::sin(2 * kPi * phase);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, 2 * kPi * phase / 4);
  cairo_move_to(cr, 0, -8 * glow);
  for (int i = 1; i < 8; ++i) {
    const double a = i * kPi / 4;
    const double r = i % 2 ? 2.5 : 8 * glow;
    cairo_line_to(cr, r * std::sin(a), -r * std::cos(a));
  }
  cairo_close_path(cr);
  cairo_restore(cr);
  fill_ink(cr, 0xffd640, 0.9);
}

// Ten digits on round-cornered badges, one in each 32x16 cell of the strip.
void add_digits(std::vector<Picture>& out) {
  constexpr int kCell = 32, kHeight = 16, kDigits = 10;
  cairo_t* cr = canvas_begin(kCell * kDigits, kHeight);
  for (int d = 0; d < kDigits; ++d) {
    const double x = d * kCell + 3, w = kCell - 6;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - 5, 5.5, 4.5, -kPi / 2, 0);
    cairo_arc(cr, x + w - 5, kHeight - 5.5, 4.5, 0, kPi / 2);
    cairo_arc(cr, x + 5, kHeight - 5.5, 4.5, kPi / 2, kPi);
    cairo_arc(cr, x + 5, 5.5, 4.5, kPi, 1.5 * kPi);
    cairo_close_path(cr);
    fill_pattern_ink(cr, vertical(0, 0x2a4a9a, kHeight, 0x182a60), 1.4);
    const char text[2] = {char('0' + d), 0};
    draw_text(cr, text, d * kCell + kCell / 2.0, 13, 14, 0xffe060, kInk, 0);
  }
  out.push_back(canvas_figure(cr, "images/numbers.bmp"));
}

// Words on a round-cornered plate, readable on any picture.
struct Plate {
  const char* path;
  int width, height;
  double radius;
  uint32_t top, bottom;  // the plate's gradient
  double ink;
  const char* text;
  double baseline, size, outline;
};

Picture text_plate(const Plate& p) {
  constexpr double kInset = 2;
  cairo_t* cr = canvas_begin(p.width, p.height);
  cairo_new_sub_path(cr);
  const double r = p.radius, x1 = p.width - kInset, y1 = p.height - kInset;
  cairo_arc(cr, x1 - r, kInset + r, r, -kPi / 2, 0);
  cairo_arc(cr, x1 - r, y1 - r, r, 0, kPi / 2);
  cairo_arc(cr, kInset + r, y1 - r, r, kPi / 2, kPi);
  cairo_arc(cr, kInset + r, kInset + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
  fill_pattern_ink(cr, vertical(0, p.top, p.height, p.bottom), p.ink);
  draw_text(cr, p.text, p.width / 2.0, p.baseline, p.size, 0xffffff, kInk, p.outline);
  return canvas_figure(cr, p.path);
}

}  // namespace

void add_figures(std::vector<Picture>& out) {
  // On the title Marlo faces left with the frame's right 20 pixels past the screen's edge, and the
  // fish is wider than the 140 left: there it is drawn a little smaller and far enough in that
  // its tail ends on the screen.
  const Drawing title_marlo = [](cairo_t* cr, int f) {
    constexpr double kInset = 7.75, kDrop = 1.6, kShrink = 0.94;
    cairo_translate(cr, kInset, kDrop);
    cairo_scale(cr, kShrink, kShrink);
    draw_marlo(cr, f);
  };
  for (const auto& [folder, draw, title_draw] :
       {std::tuple<const char*, Drawing, Drawing>{"Marlo", draw_marlo, title_marlo},
        {"Wren", draw_wren, draw_wren}}) {
    const std::string lower = folder[0] == 'M' ? "marlo" : "wren";
    const std::string title = std::string("images/") + folder + "/" + lower;
    const std::string small = std::string("images/") + folder + "S/" + lower;
    add_facing_pair(out, kTitleWidth, kTitleHeight, double(kTitleWidth) / kSmallWidth,
                    (title + "_r0%i.bmp").c_str(), (title + "_l0%i.bmp").c_str(), title_draw);
    add_facing_pair(out, kSmallWidth, kSmallHeight, 1, (small + "_r0%i.bmp").c_str(),
                    (small + "_l0%i.bmp").c_str(), draw);
  }
  add_frames(out, 128, 96, kCycleFrames, "images/bear/bear0%i.bmp", draw_bear);
  add_frames(out, 64, 48, kCycleFrames, "images/worm/good0%i.bmp",
             [](cairo_t* cr, int f) { draw_worm(cr, f, true); });
  add_frames(out, 64, 48, kCycleFrames, "images/worm/evil0%i.bmp",
             [](cairo_t* cr, int f) { draw_worm(cr, f, false); });
  add_facing_pair(out, 160, 56, 1, "images/Plane/planeR0%i.bmp", "images/Plane/planeL0%i.bmp",
                  draw_plane);
  add_facing_pair(out, 160, 120, 1, "images/Submarine/subR0%i.bmp", "images/Submarine/subL0%i.bmp",
                  draw_submarine);
  // The evil fish is drawn facing left, so its left pictures are the drawn ones.
  add_facing_pair(out, 64, 48, 1, "images/EMarlo/emarlol0%i.bmp", "images/EMarlo/emarlor0%i.bmp",
                  draw_evil_fish);
  cairo_t* cr = canvas_begin(64, 120);
  draw_rat(cr);
  out.push_back(canvas_figure(cr, "images/rat/ratR.bmp"));
  out.push_back(mirrored(out.back(), "images/rat/ratL.bmp"));
  cr = canvas_begin(64, 98);
  draw_hook(cr);
  out.push_back(canvas_figure(cr, "images/Hook/hook.bmp"));
  add_frames(out, 64, 48, kMarkerFrames, "images/LS/ls%i.bmp", draw_marker);
  add_digits(out);
  // The banner over a paused level, with what to press; the start call's caption.
  out.push_back(text_plate({"images/paused.bmp", 320, 56, 14, 0x2a4a9a, 0x142458, 2.5,
                            "Paused - P to play on", 36, 24, 3}));
  out.push_back(text_plate({"images/captions/here_we_go.bmp", 320, 48, 12, 0x22305a, 0x141c3a, 2,
                            "Here we go!", 33, 26, 0}));
}
