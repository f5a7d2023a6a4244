// The pump and the window procedure, in scripted mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/music.h"
#include "audio/sound.h"
#include "formats.h"
#include "game/records.h"
#include "game/state.h"
#include "graphics/display.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/time/clock.h"
#include "platform/video/window.h"
#include "shell/shell.h"

namespace {
constexpr int32_t NO_SCREEN = 0;  // frames of a state with no handler only clear and show
constexpr uint32_t ANY_MESSAGE = 0x400;

std::vector<Message> dispatched;
int32_t recording_proc(uint32_t message, uint32_t wparam, int32_t lparam) {
  dispatched.push_back(Message{message, wparam, lparam});
  return window_proc(message, wparam, lparam);
}

class Shell : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
    ASSERT_EQ(display_init(640, 480, 16, 0), 1);
    ASSERT_NE(platform_create_window("MANDW_CLASS", "Marlo and Wren", 640, 480, recording_proc),
              nullptr);
    dispatched.clear();
    game_state = NO_SCREEN;
  }
  void TearDown() override {
    display_shutdown();
    platform_shutdown();
  }
};

// Key messages with the lParam bits the platform sets: a first press, a repeat, a release.
constexpr int32_t PRESS = 1;
constexpr int32_t REPEAT = static_cast<int32_t>(1 | KEY_WAS_DOWN);
constexpr int32_t RELEASE = static_cast<int32_t>(1 | KEY_WAS_DOWN | KEY_GOING_UP);
void key(uint32_t message, uint32_t vk, int32_t lparam) { window_proc(message, vk, lparam); }
void key(uint32_t message, uint32_t vk) { key(message, vk, message == WM_KEYUP ? RELEASE : PRESS); }
}  // namespace

TEST_F(Shell, OneMessageThenOneFramePerPass) {
  int32_t code = -1;
  ASSERT_TRUE(pump_pass(&code));  // nothing pending: just a frame
  EXPECT_TRUE(dispatched.empty());
  EXPECT_EQ(script_present_count(), 1);
  for (uint32_t i = 1; i <= 10; ++i) platform_post_message(ANY_MESSAGE, i, 0);
  for (int pass = 1; pass <= 9; ++pass) ASSERT_TRUE(pump_pass(&code));
  ASSERT_EQ(dispatched.size(), 9u);
  EXPECT_EQ(script_present_count(), 10);  // nine frames since the messages came
  ASSERT_TRUE(pump_pass(&code));
  ASSERT_EQ(dispatched.size(), 10u);
  EXPECT_EQ(dispatched[9].wparam, 10u);
  EXPECT_EQ(script_present_count(), 11);
  EXPECT_EQ(code, -1);
}

TEST_F(Shell, ThePassThatTakesTheQuitRequestRunsNoFrameAndGivesItsCode) {
  platform_post_message(ANY_MESSAGE, 0, 0);
  platform_post_quit(3);
  int32_t code = -1;
  ASSERT_TRUE(pump_pass(&code));
  uint32_t ticks = platform_ticks();
  EXPECT_FALSE(pump_pass(&code));
  EXPECT_EQ(code, 3);
  EXPECT_EQ(script_present_count(), 1);
  EXPECT_EQ(platform_ticks(), ticks);  // no frame waited either
}

TEST_F(Shell, CloseDestroysTheWindowAndQuitsWithCodeZero) {
  platform_post_message(WM_CLOSE, 0, 0);
  int32_t code = -1;
  ASSERT_TRUE(pump_pass(&code));
  ASSERT_EQ(dispatched.size(), 2u);
  EXPECT_EQ(dispatched[0].message, WM_CLOSE);
  EXPECT_EQ(dispatched[1].message, WM_DESTROY);
  EXPECT_FALSE(platform_window_exists());
  EXPECT_FALSE(pump_pass(&code));
  EXPECT_EQ(code, 0);
}

TEST_F(Shell, PauseFlipsOnReleaseOfItsKeysOncePerPress) {
  struct Case {
    uint32_t vk;
    bool flips;
  } cases[] = {
      {'P', true},         {VK_F1, true},   {VK_ESCAPE, true},  {VK_PAUSE, true},
      {'Q', false},        {VK_F2, false},  {VK_RETURN, false}, {VK_SPACE, false},
      {VK_CONTROL, false}, {VK_F11, false}, {'O', false},       {VK_F1 + 1, false},
  };
  for (const Case& c : cases) {
    paused = 0;
    key(WM_KEYDOWN, c.vk);
    key(WM_KEYDOWN, c.vk, REPEAT);
    EXPECT_EQ(paused, 0) << c.vk;
    key(WM_KEYUP, c.vk);
    EXPECT_EQ(paused, c.flips ? 1 : 0) << c.vk;
    key(WM_KEYDOWN, c.vk);
    key(WM_KEYUP, c.vk);
    EXPECT_EQ(paused, 0) << c.vk;
  }
  paused = 5;  // anything but 0 becomes 0
  key(WM_KEYUP, 'P');
  EXPECT_EQ(paused, 0);
}

// Only a press leaves the win and lose pictures, not a repeat of a key held since before. F11 that
// reaches the window procedure (not the full-screen key then) is a key as any other. Nor is Alt,
// which is Alt+Enter's.
TEST_F(Shell, AKeyPressedOnTheWinOrLosePictureLeavesIt) {
  struct Case {
    uint8_t lost, won;
    uint32_t vk;
    int32_t lparam;
    uint8_t want;
  } cases[] = {
      {0, 0, 'A', PRESS, 0},     {1, 0, 'A', PRESS, 1},       {0, 1, 'A', PRESS, 1},
      {1, 1, 'A', PRESS, 1},     {1, 0, VK_UP, REPEAT, 0},    {0, 1, VK_RIGHT, REPEAT, 0},
      {0, 1, VK_DOWN, PRESS, 1}, {1, 0, VK_F11, PRESS, 1},    {0, 1, VK_F11, REPEAT, 0},
      {0, 1, VK_F2, PRESS, 1},   {1, 0, VK_ESCAPE, PRESS, 1}, {0, 1, VK_F11 + 1, PRESS, 1},
      {0, 1, VK_MENU, PRESS, 0}, {1, 0, VK_MENU, PRESS, 0},   {1, 0, VK_CONTROL, PRESS, 1},
      {1, 0, 0, 0, 1},  // a message with no bits set, as a test posts it, is a press
  };
  for (const Case& c : cases) {
    lost = c.lost;
    won = c.won;
    advance_requested = 0;
    key(WM_KEYUP, c.vk);
    EXPECT_EQ(advance_requested, 0);
    key(WM_KEYDOWN, c.vk, c.lparam);
    EXPECT_EQ(advance_requested, c.want)
        << int(c.lost) << int(c.won) << " key " << c.vk << " lParam " << c.lparam;
  }
  // P on the win picture: going down leaves it, coming up then flips the pause.
  lost = 0;
  won = 1;
  paused = 1;
  advance_requested = 0;
  key(WM_KEYDOWN, 'P');
  EXPECT_EQ(advance_requested, 1);
  EXPECT_EQ(paused, 1);
  key(WM_KEYUP, 'P');
  EXPECT_EQ(paused, 0);
}

// The timer starts the theme only when the music layer says it is stopped (3).
TEST_F(Shell, TimerRestartsTheThemeOnlyWhenItHasStopped) {
  std::string file = "shell_test_theme_" + std::to_string(getpid()) + ".mid";
  MidiTrack track = {midi_program(0, 0, 0), midi_note_on(0, 0, 60, 100), midi_note_off(960, 0, 60)};
  ASSERT_TRUE(write_file(file, midi_encode({track}, 96)));
  sound_init();
  music_init();
  theme_song = music_load_midi(file.c_str());
  ASSERT_GE(theme_song, 0);

  int32_t other_song = theme_song + 1;  // an empty slot: its status is 0, not 3
  int32_t loaded_theme = theme_song;
  theme_song = other_song;
  window_proc(WM_TIMER, 1, 0);
  EXPECT_EQ(current_song, -1);

  theme_song = loaded_theme;
  ASSERT_EQ(music_status(theme_song), 3);
  window_proc(WM_TIMER, 1, 0);
  EXPECT_EQ(current_song, theme_song);
  ASSERT_EQ(music_status(theme_song), 2);  // the song lasts seconds: it is still playing
  current_song = -1;                       // a play would make it current again
  window_proc(WM_TIMER, 1, 0);
  EXPECT_EQ(current_song, -1);
  music_delete_all();
  music_shutdown();
  sound_shutdown();
  std::remove(file.c_str());
}
