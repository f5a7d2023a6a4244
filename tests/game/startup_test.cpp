/*
 * Checks what start-up leaves ready and what shutdown takes away, on a game the fixture has
 * already started. Sprite frames are compared with the picture files pixel by pixel, and settings
 * and devices are read from the game's globals. The music tests run the pump until the platform's
 * clock nears one second, look for silence, then run on past it and look for the theme. The last
 * test shuts the game down itself and expects the pointers to be null.
 */
#include <cstring>

#include "audio/music.h"
#include "game_fixture.h"
#include "input/input.h"
#include "platform/surfaces/surface.h"
#include "platform/time/clock.h"

namespace {
// Whether a frame surface holds the w x h block of the picture file at (cx, cy).
::testing::AssertionResult frame_is(const Sprite& s, int32_t frame, const char* file, int32_t cx) {
  Bitmap b{};
  if (!bitmap_load(&b, file)) return ::testing::AssertionFailure() << file << " does not load";
  const Surface* f = s.frames[frame];
  auto* pixels = reinterpret_cast<const uint16_t*>(b.buffer);
  // A frame that was never made counts as a mismatch and skips the loop, so its pixels are not
  // read.
  bool same = f != nullptr;
  for (int32_t y = 0; same && y < s.height; ++y) {
    // The surface's pitch is in bytes, so half of it is the row length in 16-bit pixels, while the
    // file's rows are as long as the picture is wide. cx picks a block within the row: digit 9
    // starts at 9 * 32 = 288.
    same = std::memcmp(&f->pixels[y * (f->pitch / 2)], &pixels[y * b.info_header.width + cx],
                       s.width * 2) == 0;
  }
  // Released before the result is looked at, so that a mismatch frees the picture too.
  bitmap_unload(&b);
  if (!same) return ::testing::AssertionFailure() << "frame " << frame << " is not " << file;
  return ::testing::AssertionSuccess();
}
}  // namespace

using StartupTest = GameTest;

TEST_F(StartupTest, LoadsEachFrameFromItsFile) {
  struct Case {
    const Sprite* sprite;
    int32_t frame;
    const char* file;
    int32_t cx;
  } cases[] = {
      {&backdrop, 0, "images\\menu.bmp", 0},
      {&backdrop, 1, "images\\l1.bmp", 0},
      {&backdrop, 11, "images\\fish_under.bmp", 0},
      {&marlo_sprite, 0, "images\\Marlo\\marlo_r01.bmp", 0},
      {&marlo_sprite, 6, "images\\Marlo\\marlo_r07.bmp", 0},
      {&marlo_sprite, 7, "images\\Marlo\\marlo_l01.bmp", 0},
      {&wren_sprite, 13, "images\\Wren\\wren_l07.bmp", 0},
      {&markers, 0, "images\\LS\\ls1.bmp", 0},
      {&markers, 14, "images\\LS\\ls15.bmp", 0},
      {&digits, 0, "images\\numbers.bmp", 0},
      {&digits, 9, "images\\numbers.bmp", 288},
      {&pause_banner, 0, "images\\paused.bmp", 0},
  };
  for (const Case& c : cases) EXPECT_TRUE(frame_is(*c.sprite, c.frame, c.file, c.cx));
  // These two show that the comparison can fail: a neighbouring picture and the wrong digit of the
  // strip must both be told apart.
  EXPECT_FALSE(frame_is(marlo_sprite, 0, "images\\Marlo\\marlo_r02.bmp", 0)) << "the frames differ";
  EXPECT_FALSE(frame_is(digits, 1, "images\\numbers.bmp", 0));
}

TEST_F(StartupTest, SetsUpTheTitlesSprites) {
  EXPECT_EQ(backdrop.frame_count, PICTURE_COUNT);
  EXPECT_EQ(markers.frame_count, 15);
  EXPECT_EQ(markers.anim_speed, 3);
  EXPECT_EQ(digits.width, 32);
  EXPECT_EQ(digits.height, 16);
  EXPECT_EQ(marlo_sprite.anim_speed, 2);
  EXPECT_EQ(wren_sprite.anim_speed, 2);
  // The pictures run up and back, with each end shown once a cycle: 7 to 13, then 12 down to 8.
  // The closing -1 is part of the comparison below.
  const int32_t left[] = {7, 8, 9, 10, 11, 12, 13, 12, 11, 10, 9, 8, -1};
  const int32_t right[] = {0, 1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, -1};
  for (const Sprite* hero : {&marlo_sprite, &wren_sprite}) {
    ASSERT_NE(hero->animations[ANIM_FACE_LEFT], nullptr);
    ASSERT_NE(hero->animations[ANIM_FACE_RIGHT], nullptr);
    EXPECT_EQ(std::memcmp(hero->animations[ANIM_FACE_LEFT], left, sizeof left), 0);
    EXPECT_EQ(std::memcmp(hero->animations[ANIM_FACE_RIGHT], right, sizeof right), 0);
  }
  EXPECT_NE(keyboard_device, nullptr);
  EXPECT_NE(mouse_device, nullptr);
}

TEST_F(StartupTest, TheThemeStartsAtTheFirstTickOfTheTimer) {
  int32_t exit_code = 0;
  // With no theme loaded, a negative slot could equal the -1 of no song and the last check would
  // prove nothing.
  ASSERT_GE(theme_song, 0);
  while (platform_ticks() < 990) ASSERT_TRUE(pump_pass(&exit_code));
  EXPECT_EQ(current_song, -1) << "nothing starts the song before the first second";
  while (platform_ticks() < 1100) ASSERT_TRUE(pump_pass(&exit_code));
  EXPECT_EQ(current_song, theme_song);
}

// The song's timer keeps real time at any speed: at half speed the first second comes in half
// as many frames.
TEST_F(StartupTest, AtHalfSpeedTheThemeStillStartsAtTheFirstSecond) {
  game_speed = 50;
  int32_t exit_code = 0;
  int passes = 0;
  while (platform_ticks() < 990) {
    ASSERT_TRUE(pump_pass(&exit_code));
    ++passes;
  }
  EXPECT_EQ(current_song, -1);
  // Whole-number division gives 16, and one more pass is allowed for the one that crosses 990 ms:
  // 17 at most.
  EXPECT_LE(passes, 990 / 60 + 1) << "60 ms frames";
  while (platform_ticks() < 1100) ASSERT_TRUE(pump_pass(&exit_code));
  EXPECT_EQ(current_song, theme_song);
  game_speed = SPEED_MAX;
}

TEST_F(StartupTest, ShutdownReleasesWhatStartUpOpened) {
  // Makes sure there was a frame to release, or the null after shutdown would mean nothing.
  ASSERT_NE(backdrop.frames[0], nullptr);
  shut_down();
  EXPECT_EQ(backdrop.frames[0], nullptr);
  EXPECT_EQ(back_buffer, nullptr);
  for (const SoundSlot& slot : sound_table) EXPECT_EQ(slot.buffer, nullptr);
  for (const MusicSlot& slot : music_table) EXPECT_EQ(slot.segment, nullptr);
  EXPECT_EQ(keyboard_device, nullptr);
  EXPECT_EQ(direct_input, nullptr);
}
