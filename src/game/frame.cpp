// One frame of the game, the frame clock, and the small geometry the levels share.
#include "audio/music.h"
#include "game/captions.h"
#include "game/play.h"
#include "game/state.h"
#include "graphics/display.h"
#include "input/input.h"
#include "platform/input/keys.h"
#include "platform/time/clock.h"

namespace {
constexpr int32_t SCREEN_W = 640;
constexpr int32_t SCREEN_H = 480;
// A point that leaves the screen comes back in from beyond the opposite edge.
constexpr int32_t WRAP_TOP = -50;
constexpr int32_t WRAP_LEFT = -65;

enum : int32_t { STEP_RIGHT = 0, STEP_LEFT = 1, STEP_UP = 2, STEP_DOWN = 3 };

// The hit zone of a 64x48 object against the 64x48 hero.
constexpr int32_t HIT_LEFT = 40, HIT_RIGHT = 44, HIT_TOP = 20, HIT_BOTTOM = 43;
constexpr int32_t HERO_W = 64, HERO_H = 48;
}  // namespace

int32_t game_frame() {
  clock_start();
  input_poll();
  platform_sample_keys();
  display_fill_surface(back_buffer, 0, nullptr);
  if (ScreenHandler handler = screen_handler(game_state); handler && handler() == 0) return 0;
  // After the screen, whose set-up may have left a paused level.
  music_hold(play_paused());
  captions_draw();
  display_flip();
  clock_wait(frame_period_ms());
  return 1;
}

bool speed_valid(int32_t percent) {
  return percent >= SPEED_MIN && percent <= SPEED_MAX && percent % SPEED_STEP == 0;
}

uint32_t frame_period_ms() {
  const uint32_t speed = uint32_t(game_speed);
  return (FRAME_MS * 100 + speed / 2) / speed;
}

void clock_start() { frame_start_tick = platform_frame_start(); }

// Never returns early and never makes up for a slow frame: a frame that took longer does not wait.
void clock_wait(uint32_t ms) { platform_frame_wait(ms); }

void step_and_wrap(int32_t dir, int32_t* x, int32_t* y) {
  switch (dir) {
    case STEP_DOWN: ++*y; break;
    case STEP_UP: --*y; break;
    case STEP_RIGHT: ++*x; break;
    case STEP_LEFT: --*x; break;
    default: break;
  }
  if (*y >= SCREEN_H)
    *y = WRAP_TOP;
  else if (*y <= WRAP_TOP)
    *y = SCREEN_H;
  else if (*x >= SCREEN_W)
    *x = WRAP_LEFT;
  else if (*x <= WRAP_LEFT)
    *x = SCREEN_W;
}

uint8_t boxes_overlap(int32_t ox, int32_t oy, int32_t px, int32_t py) {
  return ox + HIT_LEFT < px + HERO_W && px < ox + HIT_RIGHT && oy + HIT_TOP < py + HERO_H &&
         py < oy + HIT_BOTTOM;
}

int32_t abs_diff(int32_t a, int32_t b) { return a > b ? a - b : b - a; }
