// The asset generator's shared pieces: pictures drawn with Cairo, sounds, the song.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "formats.h"

// One picture file: 3 bytes a pixel (blue, green, red), rows top first.
struct Picture {
  std::string path;  // relative to the output folder, "/" separated
  int width;
  int height;
  Bytes pixels;
  bool figure;  // drawn on the colour key (pure black is transparent in the game)
  // A scene covers its whole canvas: the pixels that no paint covered fully, which would show
  // the canvas's transparent black, and the first of them (row-major index, -1 when none).
  int unpainted = 0;
  int first_unpainted = -1;
};

struct SoundFile {
  std::string path;
  Bytes bytes;
};

// Sprites stand on pure black, the colour key. Every colour that packs to 0 in RGB565 or RGB555
// would be transparent too, so no pixel of a figure is darker than this in any channel.
constexpr uint8_t kFigureMinimum = 8;

void set_rgb(cairo_t* cr, uint32_t rgb, double alpha = 1.0);
void add_stop(cairo_pattern_t* pattern, double offset, uint32_t rgb, double alpha = 1.0);

// A transparent canvas of the given size; finish it as a figure or as a full scene.
cairo_t* canvas_begin(int width, int height);
Picture canvas_figure(cairo_t* cr, std::string path);
Picture canvas_scene(cairo_t* cr, std::string path);
Picture mirrored(const Picture& picture, std::string path);

// Text in DejaVu Sans Bold, centred on cx, with an outline drawn under the fill.
void draw_text(cairo_t* cr, const char* text, double cx, double baseline, double size,
               uint32_t fill, uint32_t outline, double outline_width);

// The heroes in the 64x48 frame, facing right, at one of their seven frames.
void draw_marlo(cairo_t* cr, int frame);
void draw_wren(cairo_t* cr, int frame);

void add_figures(std::vector<Picture>& out);
void add_scenes(std::vector<Picture>& out);
std::vector<SoundFile> make_sounds();
Bytes make_theme_song();

// The desktop icons, icons/hicolor/NxN/apps/marlo-and-wren.png under the folder, at each size,
// and icons/marlo-and-wren.ico for Windows.
extern const int kIconSizes[6];
bool write_icons(const std::string& folder);
// The same icon as a 64x64 picture for the game's window.
Picture window_icon();

// One PNG showing every picture, for review.
bool write_contact_sheet(const std::vector<Picture>& pictures, const std::string& png_path);
