/*
 * Leaves a running or a lost game for the title and checks what is rebuilt, what is dropped and
 * what is carried over. The heroes' size and facing are right in the frame of the return, while
 * their places are checked one frame later. The level's sound is loaded anew, and the game flags
 * keep their values until another game starts.
 */
#include "game_fixture.h"

using ReturnToTitleTest = GameTest;

TEST_F(ReturnToTitleTest, BringsBackTheTitleSizeHeroesFacingAsTheTitleWants) {
  start_game();
  frame_holding({VK_RIGHT});  // turns both heroes right
  ASSERT_EQ(marlo_sprite.curr_animation, ANIM_FACE_RIGHT);
  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_TITLE);
  EXPECT_EQ(advance_requested, 1) << "the flags stay as they were";
  EXPECT_EQ(marlo_sprite.width, 160);
  EXPECT_EQ(wren_sprite.height, 120);
  EXPECT_EQ(marlo_sprite.curr_animation, ANIM_FACE_LEFT);
  EXPECT_EQ(wren_sprite.curr_animation, ANIM_FACE_RIGHT);
  for (const Sprite& actor : actors) EXPECT_EQ(actor.frames[0], nullptr);

  frames(1);
  EXPECT_EQ(marlo_sprite.x, 225);
  EXPECT_EQ(wren_sprite.y, 15);
  EXPECT_TRUE(shows(marlo_sprite));
  EXPECT_TRUE(shows(wren_sprite));
}

TEST_F(ReturnToTitleTest, LoadsLevel1sSoundAgainAtEachReturn) {
  const int32_t first = level_sound;
  const int32_t size = sound_table[first].size;
  ASSERT_GT(size, 0);
  int32_t previous = first;
  // Two rounds, because a slot lost at a return would show up as a changed slot number after the
  // reload.
  for (int game = 0; game < 2; ++game) {
    start_game();
    frame_holding({VK_F2});
    EXPECT_EQ(level_sound, previous) << "the deleted slot is free again, and the reload takes it";
    ASSERT_GE(level_sound, 0);
    EXPECT_NE(sound_table[level_sound].buffer, nullptr);
    EXPECT_EQ(sound_table[level_sound].size, size);
    previous = level_sound;
    frames(1);
  }
  // A game won after the returns plays the reloaded sound.
  start_game();
  goal1_taken = 1;
  place(518, 390, 300, 250);
  frames(1);
  ASSERT_EQ(won, 1);
  EXPECT_EQ(plays_of(level_sound), 1u);
}

TEST_F(ReturnToTitleTest, ThePlayersNextGameStartsClean) {
  start_game();
  place(100, 100, 100, 100);
  frames(1);
  key_down_message('K');
  frames(1);
  ASSERT_EQ(game_state, STATE_TITLE);
  // Losing sets both flags and leaving the lose screen keeps them, so they are 0 again only after
  // the next start.
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(menu_choice, 0);
  frames(2);
  start_game();
  EXPECT_EQ(paused, 0);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(actors[0].x, 1);
  EXPECT_EQ(actors[0].y, 1);
}
