// Keys are sampled once a frame: a tap shorter than a frame counts in the next frame, once; a key
// held across frames reads as before.
#include "game_fixture.h"

namespace {
// Down and up again before the next frame samples the keys.
void tap(int32_t vk) {
  script_set_key(vk, true);
  script_set_key(vk, false);
}

constexpr int32_t STEP = 6;
}  // namespace

using SamplingTest = GameTest;

TEST_F(SamplingTest, TapsOnTheTitleMoveTheHighlightOnceAndStartAGame) {
  tap(VK_DOWN);
  frames(1);
  EXPECT_EQ(menu_choice, 1);
  tap(VK_UP);
  frames(1);
  EXPECT_EQ(menu_choice, 0);
  frames(3);  // nothing left over from the taps
  EXPECT_EQ(menu_choice, 0);
  EXPECT_EQ(game_state, STATE_TITLE);
  tap(VK_RETURN);
  frames(1);
  EXPECT_EQ(game_state, STATE_LEVEL1);
}

TEST_F(SamplingTest, EachArrowTappedInPlaySetsTheHeadingForOneFrame) {
  struct Case {
    int32_t vk, dir, dx, dy;
  } cases[] = {
      {VK_LEFT, DIR_LEFT, -STEP, 0},
      {VK_RIGHT, DIR_RIGHT, STEP, 0},
      {VK_UP, DIR_UP, 0, -STEP},
      {VK_DOWN, DIR_DOWN, 0, STEP},
  };
  start_game();
  for (const Case& c : cases) {
    place(300, 100, 0, 400);
    tap(c.vk);
    frames(1);
    EXPECT_EQ(player_dir, c.dir) << c.vk;
    EXPECT_EQ(player_x, 300 + c.dx) << c.vk;
    EXPECT_EQ(player_y, 100 + c.dy) << c.vk;
    // The tap is gone in the next frame: Ctrl-less Level 1 has Left as the weakest key, and a
    // Left held now wins only if the tapped key no longer reads as down.
    frame_holding({VK_LEFT});
    EXPECT_EQ(player_dir, DIR_LEFT) << c.vk;
  }
}

TEST_F(SamplingTest, ATapOfCtrlInLevel3StopsTheHeroForOneFrame) {
  start_game();
  level2_setup();
  level3_setup();
  frame_holding({VK_RIGHT});
  ASSERT_EQ(player_dir, DIR_RIGHT);
  int32_t x = player_x;
  tap(VK_CONTROL);
  frames(1);
  EXPECT_EQ(player_dir, DIR_NONE);
  EXPECT_EQ(player_x, x);
  frame_holding({VK_LEFT});  // Ctrl would win over Left if it still read as down
  EXPECT_EQ(player_dir, DIR_LEFT);
  EXPECT_EQ(player_x, x - STEP);
}

TEST_F(SamplingTest, ATapAndAHoldInTheSameFrameBothCount) {
  start_game();
  place(300, 100, 0, 400);
  script_set_key(VK_LEFT, true);
  tap(VK_DOWN);
  frames(1);
  EXPECT_EQ(player_dir, DIR_DOWN);  // Down over Left, as when both are held
  EXPECT_EQ(wren_sprite.curr_animation, ANIM_FACE_LEFT);
  EXPECT_EQ(player_y, 100 + STEP);
  frames(1);  // Left still held, the tap gone
  EXPECT_EQ(player_dir, DIR_LEFT);
  EXPECT_EQ(player_x, 300 - STEP);
  script_release_all_keys();
}

TEST_F(SamplingTest, AKeyHeldForManyFramesStepsInEachAndStopsReadingWhenReleased) {
  start_game();
  place(100, 100, 0, 400);
  script_set_key(VK_RIGHT, true);
  frames(20);
  EXPECT_EQ(player_x, 100 + 20 * STEP);
  script_set_key(VK_RIGHT, false);
  frame_holding({VK_LEFT});
  EXPECT_EQ(player_dir, DIR_LEFT);
  EXPECT_EQ(player_x, 100 + 19 * STEP);
}

// The pause keys work from messages; a tap of an arrow during the pause is read by no frame, and
// after the pause the hero goes on as before it.
TEST_F(SamplingTest, ATapDuringAPauseIsNotCarriedPastIt) {
  start_game();
  place(300, 100, 0, 400);
  frame_holding({VK_RIGHT});
  key_down_message('P');
  key_up_message('P');
  ASSERT_EQ(paused, 1);
  tap(VK_DOWN);
  frames(1);
  EXPECT_EQ(player_dir, DIR_RIGHT);
  EXPECT_EQ(player_y, 100);
  key_down_message('P');
  key_up_message('P');
  ASSERT_EQ(paused, 0);
  frames(1);
  EXPECT_EQ(player_dir, DIR_RIGHT);
  EXPECT_EQ(player_y, 100);
  EXPECT_EQ(player_x, 300 + 2 * STEP);
}
