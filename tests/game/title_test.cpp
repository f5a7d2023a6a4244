/*
 * Drives the title's menu with held keys and checks the heroes that mark the choice, the start of
 * a game and the quit. The choice changes within the frame that reads the key, but the heroes are
 * drawn at their new places only from the next frame. Quitting releases sprites and sounds and
 * posts a quit message, while later frames are still presented, black.
 */
#include <string>

#include "game_fixture.h"

namespace {
struct Places {
  int32_t wren_x, wren_y, marlo_x, marlo_y;
};
// PLAY goes with menu choice 0 and QUIT with choice 1.
constexpr Places PLAY = {5, 15, 225, 20};
constexpr Places QUIT = {295, 280, 500, 285};

void expect_heroes_at(const Places& p) {
  EXPECT_EQ(wren_sprite.x, p.wren_x);
  EXPECT_EQ(wren_sprite.y, p.wren_y);
  EXPECT_EQ(marlo_sprite.x, p.marlo_x);
  EXPECT_EQ(marlo_sprite.y, p.marlo_y);
}

// The title-size hero's picture for its sprite's frame: 7 right-facing, then 7 left-facing.
std::string title_hero_file(const Sprite& s) {
  const bool marlo = &s == &marlo_sprite;
  const char* right = marlo ? "images\\Marlo\\marlo_r0%i.bmp" : "images\\Wren\\wren_r0%i.bmp";
  const char* left = marlo ? "images\\Marlo\\marlo_l0%i.bmp" : "images\\Wren\\wren_l0%i.bmp";
  // Frame 9 is past the 7 right-facing pictures, so it takes the left-facing name with 9 % 7 + 1 =
  // 3, the third picture.
  return numbered(s.curr_frame < 7 ? right : left, s.curr_frame % 7 + 1);
}

// Takes messages off the queue until it meets a quit, so it also discards those before it, and a
// second call does not see the same quit again. A quit with an exit code other than 0 counts as
// false.
bool quit_requested() {
  Message m;
  while (platform_peek_message(&m)) {
    if (m.message == WM_QUIT) return m.wparam == 0;
  }
  return false;
}
}  // namespace

using TitleTest = GameTest;

TEST_F(TitleTest, ShowsTheHeroesAtThePlayPlacesFacingEachOther) {
  frames(1);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_TITLE);
  expect_heroes_at(PLAY);
  EXPECT_EQ(wren_sprite.width, 160);
  EXPECT_EQ(marlo_sprite.curr_animation, ANIM_FACE_LEFT);
  EXPECT_EQ(wren_sprite.curr_animation, ANIM_FACE_RIGHT);
  EXPECT_TRUE(shows_file(title_hero_file(wren_sprite), PLAY.wren_x, PLAY.wren_y));
  EXPECT_TRUE(shows_file(title_hero_file(marlo_sprite), PLAY.marlo_x, PLAY.marlo_y));
  // The heroes at the play places end at y 140 at the lowest, so from row 200 down just the
  // backdrop may show.
  EXPECT_TRUE(only_backdrop(0, 200, 640, 280));
  // One picture change per two frames, along each hero's own facing cycle.
  int32_t wren_frames[3], marlo_frames[3];
  // One frame has already run, so these readings follow the second, third and fourth. Wren's cycle
  // starts at 0 and Marlo's at 7, and each moves on at the second and fourth.
  for (int i = 0; i < 3; ++i) {
    frames(1);
    wren_frames[i] = wren_sprite.curr_frame;
    marlo_frames[i] = marlo_sprite.curr_frame;
  }
  EXPECT_EQ(wren_frames[0], 1);
  EXPECT_EQ(wren_frames[1], 1);
  EXPECT_EQ(wren_frames[2], 2);
  EXPECT_EQ(marlo_frames[0], 8);
  EXPECT_EQ(marlo_frames[1], 8);
  EXPECT_EQ(marlo_frames[2], 9);
}

TEST_F(TitleTest, DownMovesTheHighlightFromTheNextFrameOnAndDoesNotWrap) {
  frame_holding({VK_DOWN});
  EXPECT_EQ(menu_choice, 1);
  expect_heroes_at(PLAY);  // drawn where they stood when the frame began
  // Further frames with Down held must leave the choice at 1, the last entry, instead of going
  // round to 0.
  for (int i = 0; i < 3; ++i) frame_holding({VK_DOWN});
  EXPECT_EQ(menu_choice, 1);
  expect_heroes_at(QUIT);
  EXPECT_TRUE(shows(wren_sprite));
  EXPECT_TRUE(shows(marlo_sprite));

  for (int i = 0; i < 4; ++i) frame_holding({VK_UP});
  EXPECT_EQ(menu_choice, 0);
  frames(1);
  expect_heroes_at(PLAY);
  EXPECT_EQ(game_state, STATE_TITLE);
}

TEST_F(TitleTest, DownAndEnterTogetherQuitInTheSameFrame) {
  // The arrow is acted on before Enter in the same frame, so Enter applies to the new choice and
  // quits instead of starting a game.
  frame_holding({VK_DOWN, VK_RETURN});
  EXPECT_EQ(menu_choice, 1);
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(backdrop.frames[0], nullptr);
  EXPECT_EQ(wren_sprite.frames[0], nullptr);
  EXPECT_EQ(marlo_sprite.animations[ANIM_FACE_LEFT], nullptr);
  for (const SoundSlot& slot : sound_table) EXPECT_EQ(slot.buffer, nullptr);
  EXPECT_TRUE(quit_requested());
}

TEST_F(TitleTest, FramesAfterTheQuitChoiceLeaveTheReleasedSpritesAlone) {
  frame_holding({VK_DOWN});
  frame_holding({VK_RETURN});
  ASSERT_TRUE(quit_requested());
  // Copies of the whole sprites, counters included, so that even an animation step that changes no
  // picture yet would be noticed.
  const Sprite wren = wren_sprite, marlo = marlo_sprite;
  int presents = script_present_count();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame_holding({VK_UP, VK_RETURN}), 1);
  EXPECT_EQ(script_present_count(), presents + 3);
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(wren_sprite.x, wren.x);
  EXPECT_EQ(wren_sprite.anim_counter, wren.anim_counter);
  EXPECT_EQ(marlo_sprite.x, marlo.x);
  EXPECT_EQ(marlo_sprite.anim_counter, marlo.anim_counter);
  EXPECT_EQ(marlo_sprite.curr_frame, marlo.curr_frame);
  EXPECT_TRUE(only_backdrop(0, 0, 640, 480)) << "nothing but black is drawn";
}

TEST_F(TitleTest, UpAndEnterTogetherStartAGame) {
  frame_holding({VK_DOWN});
  ASSERT_EQ(menu_choice, 1);
  frame_holding({VK_UP, VK_RETURN});
  EXPECT_EQ(menu_choice, 0);
  EXPECT_EQ(game_state, STATE_LEVEL1);
  // The opposite order would have quit, because choice 1 was still set when the frame began.
  EXPECT_FALSE(quit_requested());
}

TEST_F(TitleTest, EnterStillHeldAfterTheLoseScreenStartsANewGameAtOnce) {
  start_game();
  place(100, 100, 100, 100);  // on the bear
  frames(1);
  ASSERT_EQ(lost, 1);
  // Set by hand so that the check for 0 below shows the new game clearing it.
  goal1_taken = 1;

  script_set_key(VK_RETURN, true);
  // Both forms of the key are needed: the message makes the lose screen leave, and the held state
  // is what the title reads in the following frame.
  key_down_message(VK_RETURN);
  game_frame();  // the lose screen is left
  EXPECT_EQ(game_state, STATE_TITLE);
  game_frame();  // the title sees Enter still held
  EXPECT_EQ(game_state, STATE_LEVEL1);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(paused, 0);
  EXPECT_EQ(goal1_taken, 0);
  EXPECT_EQ(advance_requested, 0);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL1);
}
