// Scenario tests: the real game in scripted mode, started with the generated assets of the build
// folder, driven frame by frame with scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "audio/sound.h"
#include "game/levels.h"
#include "game/play.h"
#include "game/records.h"
#include "game/state.h"
#include "graphics/display.h"
#include "platform/audio.h"
#include "platform/platform.h"
#include "shell/shell.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
    main_window = platform_create_window("MANDW_CLASS", "Marlo and Wren", 640, 480, window_proc);
    ASSERT_NE(main_window, nullptr);
    ASSERT_EQ(game_init(), 1) << "the generated assets must sit in the folder the test runs in";
  }
  void TearDown() override {
    if (running_) game_shutdown();
    platform_shutdown();
  }
  // For tests that end the game themselves.
  void shut_down() {
    game_shutdown();
    running_ = false;
  }

  // Runs one frame with exactly these keys held.
  static int32_t frame_holding(std::initializer_list<int32_t> keys) {
    script_release_all_keys();
    for (int32_t vk : keys) script_set_key(vk, true);
    int32_t result = game_frame();
    script_release_all_keys();
    return result;
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) game_frame();
  }

  // From the title with play highlighted: Enter starts a game.
  static void start_game() {
    ASSERT_EQ(game_state, STATE_TITLE);
    ASSERT_EQ(menu_choice, 0);
    frame_holding({VK_RETURN});
    ASSERT_EQ(game_state, STATE_LEVEL1);
  }

  // Puts the hero and the bear somewhere for the next frame, the hero standing still.
  static void place(int32_t hero_x, int32_t hero_y, int32_t bear_x, int32_t bear_y) {
    player_x = hero_x;
    player_y = hero_y;
    player_dir = DIR_NONE;
    sprite_set_pos(&actors[0], bear_x, bear_y);
  }

  static void key_down_message(int32_t vk) { window_proc(WM_KEYDOWN, static_cast<uint32_t>(vk), 0); }
  static void key_up_message(int32_t vk) { window_proc(WM_KEYUP, static_cast<uint32_t>(vk), 0); }

  static uint32_t plays_of(int32_t sound_id) {
    if (sound_id < 0 || sound_id >= SOUND_SLOTS || !sound_table[sound_id].buffer) return 0;
    return audio_buffer_play_count(sound_table[sound_id].buffer);
  }

  static uint16_t pixel(const Surface* s, int32_t x, int32_t y) {
    return s->pixels[y * (s->pitch / 2) + x];
  }

  // Whether the back buffer shows the sprite's current frame at the sprite's place: every
  // non-key pixel of the frame that lies on the screen is there.
  static ::testing::AssertionResult shows(const Sprite& s) {
    const Surface* f = s.frames[s.curr_frame];
    if (!f) return ::testing::AssertionFailure() << "the frame has no surface";
    int compared = 0;
    for (int32_t y = 0; y < s.height; ++y) {
      for (int32_t x = 0; x < s.width; ++x) {
        int32_t sx = s.x + x, sy = s.y + y;
        uint16_t want = pixel(f, x, y);
        if (want == 0 || sx < 0 || sy < 0 || sx >= 640 || sy >= 480) continue;
        ++compared;
        if (pixel(back_buffer, sx, sy) != want) {
          return ::testing::AssertionFailure()
                 << "pixel (" << sx << ", " << sy << ") is " << pixel(back_buffer, sx, sy)
                 << ", the frame has " << want;
        }
      }
    }
    if (compared == 0) return ::testing::AssertionFailure() << "nothing of the frame is on screen";
    return ::testing::AssertionSuccess();
  }

  // Whether the back buffer holds only the backdrop picture within the rectangle.
  static ::testing::AssertionResult only_backdrop(int32_t left, int32_t top, int32_t w, int32_t h) {
    const Surface* picture = backdrop.frames[backdrop.curr_frame];
    for (int32_t y = top > 0 ? top : 0; y < top + h && y < 480; ++y) {
      for (int32_t x = left > 0 ? left : 0; x < left + w && x < 640; ++x) {
        uint16_t want = picture ? pixel(picture, x, y) : 0;
        if (pixel(back_buffer, x, y) != want) {
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is not the backdrop's";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  // The frame just run won the level without a catch: paused on the win picture with the level's
  // sound played once; the frames after it show only that picture and play nothing more.
  static void expect_clean_win_screen() {
    EXPECT_EQ(won, 1);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(backdrop.curr_frame, PICTURE_WIN);
    EXPECT_EQ(plays_of(level_sound), 1u);
    frames(5);
    EXPECT_TRUE(only_backdrop(0, 0, 640, 480));
    EXPECT_EQ(plays_of(level_sound), 1u);
  }

 private:
  bool running_ = true;
};
