// The display device: the screen, its back buffer, clippers, fills and the flip.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/surfaces/surface.h"

struct PaletteEntry {
  uint8_t red, green, blue, flags;
};

// The screen device itself; owned by the display.
struct DisplayDevice {
  bool open;
};

extern DisplayDevice* direct_draw;
extern Surface* primary_surface;
extern Surface* back_buffer;
extern Clipper* back_clipper;
extern Clipper* window_clipper;
extern PaletteEntry* display_palette;  // 8-bit modes only; the game never uses one
extern PaletteEntry palette[256];
extern int32_t screen_width, screen_height, screen_bpp;
extern int32_t windowed_mode;
extern int32_t pixel_format;  // 15 means 5.5.5, anything else 5.6.5
extern int32_t (*rgb_pack)(int32_t red, int32_t green, int32_t blue);
extern FILE* log_file;

int32_t rgb_to_565(int32_t red, int32_t green, int32_t blue);
int32_t rgb_to_555(int32_t red, int32_t green, int32_t blue);
int32_t display_init(int32_t width, int32_t height, int32_t bpp, int32_t windowed);
int32_t display_shutdown();
Clipper* display_attach_clipper(Surface* surface, int32_t count, const Rect* rects);
Surface* display_create_surface(int32_t width, int32_t height, uint32_t mem_caps,
                                int32_t color_key);
int32_t display_flip();
int32_t display_fill_surface(Surface* surface, int32_t colour, const Rect* rect);
int32_t palette_load_file(const char* name, PaletteEntry* entries);
int32_t log_write(const char* format, ...) __attribute__((format(printf, 1, 2)));
