// The display device: the screen with its back buffer, clip lists, fills, the page flip, the
// RGB packers, the palette file and the log sink.
#include "graphics/display.h"

#include <cstdarg>
#include <cstdlib>

#include "platform/files/files.h"
#include "platform/surfaces/surface.h"
#include "platform/time/clock.h"
#include "platform/video/screen.h"

// Opens the screen, gives drawing a back buffer and presents that buffer as the finished frame.
// The globals here are the shared state: display_init fills them, the flip reads them, and
// display_shutdown releases them and sets the pointers back to null. Colours reach the fills
// already packed, so callers go through rgb_pack, which display_init points at the packer matching
// the screen. Log lines are dropped while log_file is null.
DisplayDevice* direct_draw = nullptr;
Surface* primary_surface = nullptr;
Surface* back_buffer = nullptr;
Clipper* back_clipper = nullptr;
Clipper* window_clipper = nullptr;
PaletteEntry* display_palette = nullptr;
PaletteEntry palette[256];
int32_t screen_width = 640, screen_height = 480, screen_bpp = 16;
int32_t windowed_mode = 0;
int32_t pixel_format = 16;
int32_t (*rgb_pack)(int32_t red, int32_t green, int32_t blue) = rgb_to_565;
FILE* log_file = nullptr;

namespace {

constexpr int32_t PALETTE_SIZE = 256;
constexpr uint8_t PC_EXPLICIT = 2;
// Windowed 8-bit modes leave the system's 10 colours at each end of the palette alone.
constexpr int32_t SYSTEM_COLOURS = 10;
constexpr int32_t PIXEL_FORMAT_555 = 15;
constexpr uint32_t MEMORY_SYSTEM = 0x800;
// The bound starts inside out so that the first rectangle replaces all four sides; this holds for
// coordinates within 64000 either way.
constexpr int32_t CLIP_BOUND_START = 64000;
constexpr int32_t LOG_LINE_MAX = 1024;
// How long a full-screen flip is retried before the frame is given up, so that a screen that
// stays unavailable cannot stop the game.
constexpr uint32_t FLIP_RETRY_MS = 100;
constexpr uint32_t FLIP_RETRY_PAUSE_MS = 1;

// Converting through uint32_t keeps the low bits of a negative value: -1 gives 0xFFFF.
uint16_t low16(int32_t v) { return uint16_t(uint32_t(v) & 0xFFFF); }

}  // namespace

// Each channel is masked after its shift, so a value above 255 wraps within its own field instead
// of spilling into the next. For example (255, 128, 0) gives 31 << 11 plus 32 << 5, which is
// 0xFC00.
int32_t rgb_to_565(int32_t red, int32_t green, int32_t blue) {
  return (((red >> 3) & 31) << 11) + (((green >> 2) & 63) << 5) + ((blue >> 3) & 31);
}

// Green drops to five bits here, so (255, 128, 0) gives 31 << 10 plus 16 << 5, which is 0x7E00.
int32_t rgb_to_555(int32_t red, int32_t green, int32_t blue) {
  return (((red >> 3) & 31) << 10) + (((green >> 3) & 31) << 5) + ((blue >> 3) & 31);
}

// Returns 0 at the first step that fails and leaves what was already made in the globals, where
// display_shutdown finds it.
int32_t display_init(int32_t width, int32_t height, int32_t bpp, int32_t windowed) {
  // The record starts as not open, so a shutdown after a failed screen_open does not close a
  // screen that never opened.
  direct_draw = new DisplayDevice{false};
  if (!screen_open(width, height)) return 0;
  direct_draw->open = true;
  windowed_mode = windowed;
  screen_bpp = bpp;
  screen_height = height;
  screen_width = width;

  primary_surface = surface_create(width, height);
  if (!primary_surface) return 0;
  // The packer follows the format the screen reports, not the bpp argument.
  pixel_format = screen_pixel_bits();
  log_write("\npixel format = %d", pixel_format);
  if (pixel_format == PIXEL_FORMAT_555) {
    rgb_pack = rgb_to_555;
    log_write("\npixel format = 5.5.5");
  } else {
    rgb_pack = rgb_to_565;
    log_write("\npixel format = 5.6.5");
  }

  // The full-screen back buffer is the second page of the chain; windowed it is a plain
  // surface copied to the window by the flip. Here both are memory surfaces.
  back_buffer = windowed ? display_create_surface(width, height, MEMORY_SYSTEM, 0)
                         : surface_create(width, height);
  if (!back_buffer) return 0;
  // Its frames are mostly the last one again: only the draws that differ are done.
  surface_record_frames(back_buffer);

  if (bpp == 8) {
    // Cleared first because the load may fail or stop early; entries the file does not supply then
    // stay zero.
    for (PaletteEntry& e : palette) e = {};
    palette_load_file("PALDATA2.PAL", palette);
    if (windowed) {
      // Marks entries 0 to 9 and 255 down to 246, after the load so that the file's flags cannot
      // overwrite the mark.
      for (int32_t i = 0; i < SYSTEM_COLOURS; ++i) {
        palette[i].flags = PC_EXPLICIT;
        palette[PALETTE_SIZE - 1 - i].flags = PC_EXPLICIT;
      }
    }
    display_palette = new PaletteEntry[PALETTE_SIZE];
    for (int32_t i = 0; i < PALETTE_SIZE; ++i) display_palette[i] = palette[i];
  }

  if (!windowed) display_fill_surface(primary_surface, 0, nullptr);
  display_fill_surface(back_buffer, 0, nullptr);

  const Rect screen = {0, 0, width, height};
  back_clipper = display_attach_clipper(back_buffer, 1, &screen);

  if (windowed) {
    window_clipper = clipper_create();
    if (!window_clipper || !clipper_set_list(window_clipper, screen, &screen, 1) ||
        !surface_set_clipper(primary_surface, window_clipper)) {
      return 0;
    }
  }
  return 1;
}

// Clippers are released before the surfaces they were attached to. With back_buffer null again, a
// later display_flip returns 0.
int32_t display_shutdown() {
  clipper_release(back_clipper);
  back_clipper = nullptr;
  clipper_release(window_clipper);
  window_clipper = nullptr;
  delete[] display_palette;
  display_palette = nullptr;
  surface_release(back_buffer);
  back_buffer = nullptr;
  surface_release(primary_surface);
  primary_surface = nullptr;
  if (direct_draw) {
    if (direct_draw->open) screen_close();
    delete direct_draw;
    direct_draw = nullptr;
  }
  return 1;
}

// The bound is the smallest rectangle around the whole list: {10, 10, 50, 50} and {40, 0, 100, 30}
// give {10, 0, 100, 50}. On success the caller owns the clipper; on failure it is released here.
Clipper* display_attach_clipper(Surface* surface, int32_t count, const Rect* rects) {
  Clipper* clipper = clipper_create();
  if (!clipper) return nullptr;
  Rect bound = {CLIP_BOUND_START, CLIP_BOUND_START, -CLIP_BOUND_START, -CLIP_BOUND_START};
  for (int32_t i = 0; i < count && rects; ++i) {
    if (rects[i].left < bound.left) bound.left = rects[i].left;
    if (rects[i].top < bound.top) bound.top = rects[i].top;
    if (rects[i].right > bound.right) bound.right = rects[i].right;
    if (rects[i].bottom > bound.bottom) bound.bottom = rects[i].bottom;
  }
  if (!clipper_set_list(clipper, bound, rects, count) || !surface_set_clipper(surface, clipper)) {
    clipper_release(clipper);
    return nullptr;
  }
  return clipper;
}

Surface* display_create_surface(int32_t width, int32_t height, uint32_t /*mem_caps*/,
                                int32_t color_key) {
  Surface* s = surface_create(width, height);
  if (s) surface_set_color_key(s, low16(color_key));
  return s;
}

// A windowed flip is tried once, a full-screen one until it succeeds or 100 ms have passed.
int32_t display_flip() {
  if (!back_buffer) return 0;
  if (windowed_mode) return screen_present(back_buffer) ? 1 : 0;
  const uint32_t start = platform_ticks();
  while (!screen_present(back_buffer)) {
    if (platform_ticks() - start >= FLIP_RETRY_MS) return 0;
    platform_wait_until(platform_ticks() + FLIP_RETRY_PAUSE_MS);
  }
  return 1;
}

int32_t display_fill_surface(Surface* surface, int32_t colour, const Rect* rect) {
  surface_fill(surface, low16(colour), rect);
  return 1;
}

int32_t palette_load_file(const char* name, PaletteEntry* entries) {
  if (!name || !entries) return 0;
  FILE* f = platform_fopen(name, "r");
  if (!f) return 0;
  for (int32_t i = 0; i < PALETTE_SIZE; ++i) {
    int values[4];
    // fscanf returns how many numbers it read, or -1 at the end of the file, so only those bytes
    // are stored and the rest of the entry keeps its old value. A short file still counts as
    // loaded.
    const int read = std::fscanf(f, "%d %d %d %d", &values[0], &values[1], &values[2], &values[3]);
    uint8_t* bytes[4] = {&entries[i].red, &entries[i].green, &entries[i].blue, &entries[i].flags};
    for (int k = 0; k < read; ++k) *bytes[k] = uint8_t(values[k]);
  }
  std::fclose(f);
  return 1;
}

int32_t log_write(const char* format, ...) {
  if (!format || !log_file) return 0;
  char text[LOG_LINE_MAX];
  va_list args;
  va_start(args, format);
  // Text beyond 1023 characters is cut. No newline is added, which is why callers start their
  // message with one.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::fputs(text, log_file);
  // Flushed on each call so that the last message is out of the stdio buffer if the program then
  // dies.
  std::fflush(log_file);
  return 1;
}
