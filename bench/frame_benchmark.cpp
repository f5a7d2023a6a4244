// One frame's drawing work as a level does it: clear the back buffer, draw the full-screen
// backdrop, draw ten 64x48 colour-keyed sprites, and flip, which shows the frame letterboxed.
// SDL's dummy video driver stands in for the display; with no GPU the flip takes the surface
// path: the frame converted to the window's format and scaled into the window's surface. The back
// buffer does its draws at the frame's end, only where they differ from the last frame's, so a
// still frame, one where a sprite moves and one where all is new are timed apart.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/sprite.h"
#include "platform/platform.h"
#include "platform/surfaces/surface.h"
#include "platform/video/window.h"

namespace {
constexpr int W = 640, H = 480;
constexpr int SPRITE_W = 64, SPRITE_H = 48, SPRITES = 10;

// Half of every sprite is the colour key, so the keyed blit skips as much as it copies.
void paint(Surface* s, bool keyed) {
  uint16_t* pixels = nullptr;
  int32_t pitch = 0;
  if (!surface_lock(s, &pixels, &pitch)) return;
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x)
      pixels[y * (pitch / 2) + x] =
          keyed && ((x / 8 + y / 8) % 2) ? 0 : uint16_t(0x8000 | (x * 31 + y));
  surface_unlock(s);
}

enum Motion { STILL, ONE_MOVING, NEW };

struct Scene {
  Sprite backdrop{}, hero{};
  bool ready = false;

  explicit Scene(bool windowed) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!platform_init(PLATFORM_REAL)) return;
    platform_set_windowed_start(windowed);
    if (!platform_create_window("MANDW_CLASS", "Marlo and Wren", W, H, nullptr) ||
        display_init(W, H, 16, windowed ? 1 : 0) != 1 ||
        sprite_create(&backdrop, 0, 0, W, H, 1, SPRITE_SINGLE_FRAME | SPRITE_VISIBLE, 0, 0, 16) !=
            1 ||
        sprite_create(&hero, 0, 0, SPRITE_W, SPRITE_H, 1, SPRITE_SINGLE_FRAME | SPRITE_VISIBLE, 0,
                      0, 16) != 1)
      return;
    paint(backdrop.frames[0], false);
    paint(hero.frames[0], true);
    ready = true;
  }
  ~Scene() {
    sprite_destroy(&hero);
    sprite_destroy(&backdrop);
    display_shutdown();
    platform_shutdown();
  }

  // Frame n of a scene that is still, where one sprite moves a pixel a frame, or where every
  // pixel is new, as on a screen's first frame: the backdrop moves a pixel to and fro.
  void draw(Motion motion, int n) {
    display_fill_surface(back_buffer, 0, nullptr);
    sprite_set_pos(&backdrop, motion == NEW ? n % 2 : 0, 0);
    sprite_draw(&backdrop, back_buffer);
    for (int i = 0; i < SPRITES; ++i) {
      sprite_set_pos(&hero, 20 + i * 60 + (i == 0 && motion != STILL ? n % 500 : 0), 40 + i * 40);
      sprite_draw(&hero, back_buffer);
    }
  }
};

const char* label(Motion m) {
  return m == STILL ? "still" : m == ONE_MOVING ? "one sprite moving" : "all new";
}

// The drawing with the frame's end, which does the kept draws where they differ.
void BM_FrameDrawing(benchmark::State& state) {
  const auto motion = Motion(state.range(0));
  Scene scene(false);
  if (!scene.ready) {
    state.SkipWithError(platform_error());
    return;
  }
  state.SetLabel(label(motion));
  std::vector<Rect> changed;
  for (int n = 0; auto _ : state) {
    scene.draw(motion, n++);
    changed.clear();
    surface_end_frame(back_buffer, &changed);
  }
}

// Full screen: the frame is scaled to the dummy display's 1024x768. A 640x480 window: it is
// copied one to one.
void BM_FrameDrawingAndFlip(benchmark::State& state) {
  const auto motion = Motion(state.range(0));
  const bool windowed = state.range(1) != 0;
  Scene scene(windowed);
  if (!scene.ready) {
    state.SkipWithError(platform_error());
    return;
  }
  state.SetLabel(std::string(label(motion)) +
                 (windowed ? ", 640x480 window" : ", full screen 1024x768"));
  for (int n = 0; auto _ : state) {
    scene.draw(motion, n++);
    display_flip();
  }
}
}  // namespace

BENCHMARK(BM_FrameDrawing)
    ->DenseRange(STILL, NEW)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameDrawingAndFlip)
    ->ArgsProduct({{STILL, ONE_MOVING, NEW}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
