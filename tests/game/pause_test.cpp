// The pause made visible: a banner over a paused level's frozen frame, and the song held with the
// game; neither on the title, nor on the win and lose pictures, which are paused too.
#include "audio/music.h"
#include "game_fixture.h"

namespace {
constexpr int32_t FAR_X = 300, FAR_Y = 250;
const char* const BANNER = "images\\paused.bmp";
constexpr int32_t BANNER_X = 160, BANNER_Y = 12;

::testing::AssertionResult banner_shown() { return shows_file(BANNER, BANNER_X, BANNER_Y); }
}  // namespace

using PauseTest = GameTest;

TEST_F(PauseTest, APausedLevelShowsTheBannerAndHoldsTheSongUntilResumed) {
  start_game();
  place(100, 300, FAR_X, FAR_Y);
  frames(1);
  EXPECT_FALSE(banner_shown());
  EXPECT_FALSE(music_held);
  const int32_t pause_keys[] = {'P', VK_ESCAPE, VK_F1, VK_PAUSE};
  for (int32_t key : pause_keys) {
    key_up_message(key);
    frames(2);
    EXPECT_TRUE(banner_shown()) << "paused by " << key;
    EXPECT_TRUE(music_held);
    key_up_message(key);
    frames(1);
    EXPECT_FALSE(banner_shown()) << "resumed by " << key;
    EXPECT_FALSE(music_held);
  }
  // Leaving a paused level for the title lets the song go on.
  key_up_message('P');
  frames(1);
  ASSERT_TRUE(music_held);
  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_FALSE(music_held);
}

TEST_F(PauseTest, TheTitleAndTheWinAndLosePicturesShowNoBanner) {
  key_up_message('P');  // the title flips the pause too, and nothing reads it there
  frames(2);
  EXPECT_EQ(paused, 1);
  EXPECT_FALSE(banner_shown());
  EXPECT_FALSE(music_held);
  key_up_message('P');

  start_game();
  place(100, 100, 100, 100);  // caught at once
  frames(2);
  ASSERT_EQ(lost, 1);
  ASSERT_EQ(paused, 1);
  EXPECT_FALSE(banner_shown());
  EXPECT_FALSE(music_held);
  key_down_message(VK_SPACE);
  frames(1);

  start_game();
  goal1_taken = 1;
  place(518, 390, FAR_X, FAR_Y);
  frames(2);
  ASSERT_EQ(won, 1);
  EXPECT_FALSE(banner_shown());
  EXPECT_FALSE(music_held);
}
