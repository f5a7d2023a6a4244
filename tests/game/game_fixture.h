// Scenario tests: the real game in scripted mode, started with the generated assets of the build
// folder, driven frame by frame with scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "game/levels.h"
#include "game/play.h"
#include "game/records.h"
#include "game/state.h"
#include "graphics/bitmap.h"
#include "graphics/display.h"
#include "platform/audio/mixer.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/surfaces/surface.h"
#include "platform/video/window.h"
#include "shell/shell.h"

// A picture file's pixels as the game's loader reads them, read once per test.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint16_t> pixels;
};
inline const Picture& picture_file(const std::string& name) {
  static std::map<std::string, Picture> read;
  auto [it, fresh] = read.try_emplace(name);
  if (fresh) {
    Bitmap b{};
    if (bitmap_load(&b, name.c_str()) && b.info_header.bit_count == 16) {
      Picture& p = it->second;
      p.width = b.info_header.width;
      p.height = std::abs(b.info_header.height);
      const auto* first = reinterpret_cast<const uint16_t*>(b.buffer);
      p.pixels.assign(first, first + size_t(p.width) * size_t(p.height));
    }
    bitmap_unload(&b);
  }
  return it->second;
}

// The file that a numbered pattern ("...%i...") names for n.
inline std::string numbered(const char* pattern, int n) {
  char name[96];
  std::snprintf(name, sizeof name, pattern, n);
  return name;
}

// The number (1 to 7) of the picture at a step of the 12-step cycle that runs through seven
// pictures and back.
inline int cycle_picture(int step) {
  constexpr int CYCLE[12] = {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2};
  return CYCLE[step % 12];
}

// Whether the back buffer shows the picture file with its top-left corner at (x, y): every
// pixel of the file that is not the colour key and lies on the screen is there. Unlike
// shows(), this tells which picture was drawn and where.
inline ::testing::AssertionResult shows_file(const std::string& name, int32_t x, int32_t y) {
  const Picture& p = picture_file(name);
  if (p.pixels.empty()) return ::testing::AssertionFailure() << name << " does not load";
  int compared = 0;
  for (int32_t py = 0; py < p.height; ++py) {
    for (int32_t px = 0; px < p.width; ++px) {
      const uint16_t want = p.pixels[size_t(py) * size_t(p.width) + size_t(px)];
      const int32_t sx = x + px, sy = y + py;
      if (want == 0 || sx < 0 || sy < 0 || sx >= 640 || sy >= 480) continue;
      ++compared;
      if (back_buffer->pixels[sy * (back_buffer->pitch / 2) + sx] != want) {
        return ::testing::AssertionFailure() << name << " is not at (" << x << ", " << y
                                             << "): pixel (" << sx << ", " << sy << ") differs";
      }
    }
  }
  if (compared == 0)
    return ::testing::AssertionFailure() << "nothing of " << name << " is on screen";
  return ::testing::AssertionSuccess();
}

// The in-game hero's picture for frame f of its sprite: frames 0 to 6 are its right-facing
// pictures 1 to 7, frames 7 to 13 its left-facing ones.
inline std::string play_hero_file(const Sprite& s, int32_t f) {
  const bool marlo = &s == &marlo_sprite;
  const char* right = marlo ? "images\\MarloS\\marlo_r0%i.bmp" : "images\\WrenS\\wren_r0%i.bmp";
  const char* left = marlo ? "images\\MarloS\\marlo_l0%i.bmp" : "images\\WrenS\\wren_l0%i.bmp";
  return numbered(f < 7 ? right : left, f % 7 + 1);
}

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

  static void key_down_message(int32_t vk) {
    window_proc(WM_KEYDOWN, static_cast<uint32_t>(vk), 0);
  }
  static void key_up_message(int32_t vk) { window_proc(WM_KEYUP, static_cast<uint32_t>(vk), 0); }
  // A frame of a key held down for a while: the auto-repeat's message, then the frame.
  static void frame_repeating(int32_t vk) {
    window_proc(WM_KEYDOWN, static_cast<uint32_t>(vk), static_cast<int32_t>(1 | KEY_WAS_DOWN));
    frame_holding({vk});
  }

  static uint32_t plays_of(int32_t sound_id) {
    if (sound_id < 0 || sound_id >= SOUND_SLOTS || !sound_table[sound_id].buffer) return 0;
    return audio_buffer_play_count(sound_table[sound_id].buffer);
  }

  // How many of those starts looped: a sound that must be heard once never loops.
  static uint32_t looped_plays_of(int32_t sound_id) {
    if (sound_id < 0 || sound_id >= SOUND_SLOTS || !sound_table[sound_id].buffer) return 0;
    return audio_buffer_looped_play_count(sound_table[sound_id].buffer);
  }

  static uint16_t pixel(const Surface* s, int32_t x, int32_t y) {
    return s->pixels[y * (s->pitch / 2) + x];
  }

  // Whether the back buffer shows the sprite's current frame at the sprite's place: every
  // non-key pixel of the frame that lies on the screen is there.
  // Where a paused level's banner lies over the sprite, the banner is drawn (its own tests say
  // so) and the sprite's pixels there are not looked at.
  static ::testing::AssertionResult shows(const Sprite& s) {
    const Surface* f = s.frames[s.curr_frame];
    if (!f) return ::testing::AssertionFailure() << "the frame has no surface";
    const Sprite& b = pause_banner;
    auto under_banner = [&](int32_t sx, int32_t sy) {
      return play_paused() && sx >= b.x && sx < b.x + b.width && sy >= b.y && sy < b.y + b.height;
    };
    int compared = 0;
    for (int32_t y = 0; y < s.height; ++y) {
      for (int32_t x = 0; x < s.width; ++x) {
        int32_t sx = s.x + x, sy = s.y + y;
        uint16_t want = pixel(f, x, y);
        if (want == 0 || sx < 0 || sy < 0 || sx >= 640 || sy >= 480 || under_banner(sx, sy))
          continue;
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
          return ::testing::AssertionFailure()
                 << "pixel (" << x << ", " << y << ") is not the backdrop's";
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
    EXPECT_EQ(looped_plays_of(level_sound), 0u) << "the win sound is heard once";
    frames(5);
    EXPECT_TRUE(only_backdrop(0, 0, 640, 480));
    EXPECT_EQ(plays_of(level_sound), 1u);
  }

 private:
  bool running_ = true;
};
