// The frame driver, the frame clock and the geometry the levels share.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/state.h"
#include "graphics/display.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/surfaces/surface.h"
#include "platform/time/clock.h"

namespace {
constexpr int32_t NO_SCREEN = 0;  // a state with no handler

class Frame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
    ASSERT_EQ(display_init(640, 480, 16, 0), 1);
  }
  void TearDown() override {
    display_shutdown();
    platform_shutdown();
  }
};

uint16_t back_pixel(int32_t x, int32_t y) {
  uint16_t* pixels = nullptr;
  int32_t pitch = 0;
  EXPECT_TRUE(surface_lock(back_buffer, &pixels, &pitch));
  uint16_t p = pixels[y * (pitch / 2) + x];
  surface_unlock(back_buffer);
  return p;
}
}  // namespace

TEST(Geometry, StepAndWrap) {
  struct Case {
    int32_t dir, x, y, want_x, want_y;
  } cases[] = {
      {0, 100, 100, 101, 100},  // 0 is right here
      {1, 100, 100, 99, 100},   // 1 is left
      {2, 100, 100, 100, 99},   {3, 100, 100, 100, 101},
      {4, 100, 100, 100, 100},                            // any other direction leaves the point
      {-1, 100, 100, 100, 100}, {0, 639, 100, -65, 100},  // reaches 640 and wraps in the same call
      {1, -64, 100, 640, 100},  {3, 10, 479, 10, -50},
      {2, 10, -49, 10, 480},    {2, 10, 480, 10, 479},  // moved back inside: no wrap
      {0, 700, -50, 701, 480},  // the y wrap comes first; x is left out of range
      {3, 700, 479, 700, -50},  {4, 640, 10, -65, 10},  // no move, but the wrap still applies
  };
  for (const Case& c : cases) {
    int32_t x = c.x, y = c.y;
    step_and_wrap(c.dir, &x, &y);
    EXPECT_EQ(x, c.want_x) << "dir " << c.dir << " from (" << c.x << ", " << c.y << ")";
    EXPECT_EQ(y, c.want_y) << "dir " << c.dir << " from (" << c.x << ", " << c.y << ")";
  }
}

TEST(Geometry, BoxesOverlap) {
  struct Case {
    int32_t ox, oy, px, py;
    uint8_t want;
  } cases[] = {
      {100, 100, 124, 100, 1}, {100, 100, 144, 100, 0}, {100, 100, 143, 100, 1},
      {100, 100, 76, 100, 0},  {100, 100, 77, 142, 1},  {100, 100, 77, 143, 0},
      {100, 100, 100, 72, 0},  {100, 100, 100, 73, 1},  {-30, -30, -53, -57, 1},
      {-30, -30, -54, -57, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(boxes_overlap(c.ox, c.oy, c.px, c.py), c.want)
        << "(" << c.ox << ", " << c.oy << ", " << c.px << ", " << c.py << ")";
}

TEST(Geometry, AbsDiff) {
  EXPECT_EQ(abs_diff(5, 3), 2);
  EXPECT_EQ(abs_diff(3, 5), 2);
  EXPECT_EQ(abs_diff(-4, 4), 8);
  EXPECT_EQ(abs_diff(7, 7), 0);
}

TEST(FrameClock, WaitsAcrossTheTickWrap) {
  ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
  script_set_ticks(UINT32_MAX - 9);
  clock_start();
  EXPECT_EQ(frame_start_tick, UINT32_MAX - 9);
  script_set_ticks(5);  // 15 ms of work, across the wrap
  clock_wait(FRAME_MS);
  EXPECT_EQ(platform_ticks(), 20u);
}

TEST(FrameClock, ASlowFrameDoesNotWaitAndTheNextIsNotShortened) {
  ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
  script_set_ticks(1000);
  clock_start();
  script_set_ticks(1045);  // 45 ms of work
  clock_wait(FRAME_MS);
  EXPECT_EQ(platform_ticks(), 1045u);
  clock_start();
  clock_wait(FRAME_MS);
  EXPECT_EQ(platform_ticks(), 1075u);
}

TEST(FrameClock, StateHasItsStartValues) {
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(paused | lost | advance_requested | won, 0);
  EXPECT_EQ(goal1_taken | goal2_taken | goal3_taken | goal4_taken, 0);
  EXPECT_EQ(menu_choice, 0);
  EXPECT_EQ(main_window, nullptr);
}

TEST_F(Frame, AScreenWithoutHandlerShowsTheClearedFrameAndTakesThirtyMilliseconds) {
  game_state = NO_SCREEN;
  ASSERT_EQ(display_fill_surface(back_buffer, 0x1234, nullptr), 1);
  script_set_ticks(UINT32_MAX - 9);
  int presents = script_present_count();
  EXPECT_EQ(game_frame(), 1);
  EXPECT_EQ(script_present_count(), presents + 1);
  EXPECT_EQ(platform_ticks(), 20u);
  EXPECT_EQ(frame_start_tick, UINT32_MAX - 9);
  EXPECT_EQ(back_pixel(0, 0), 0);
  EXPECT_EQ(back_pixel(639, 479), 0);
  EXPECT_EQ(back_pixel(320, 240), 0);
}

// A slower game has longer frames and nothing else: the frame with no screen, at each speed,
// takes its stretched period on the scripted clock.
TEST_F(Frame, TheSpeedStretchesTheFramesPeriod) {
  game_state = NO_SCREEN;
  const struct {
    int32_t speed;
    uint32_t period_ms;
  } cases[] = {{100, 30}, {90, 33}, {80, 38}, {70, 43}, {60, 50}, {50, 60}};
  for (const auto& c : cases) {
    ASSERT_TRUE(speed_valid(c.speed));
    game_speed = c.speed;
    EXPECT_EQ(frame_period_ms(), c.period_ms) << c.speed << "%";
    script_set_ticks(1000);
    EXPECT_EQ(game_frame(), 1);
    EXPECT_EQ(platform_ticks(), 1000 + c.period_ms) << c.speed << "%";
  }
  game_speed = SPEED_MAX;
  for (int32_t speed : {0, 40, 45, 55, 75, 99, 101, 110, -50})
    EXPECT_FALSE(speed_valid(speed)) << speed;
}
