// What the game does when sprites cannot be created or files cannot be used: it goes on with what
// it has, never drawing a frame without a surface nor animating a sequence that is not there.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "asset_folder.h"

namespace fs = std::filesystem;

namespace {
// A sprite with even one frame or one animation left is not empty, so this also tells whether a
// half-made sprite was cleared completely.
bool empty(const Sprite& s) {
  for (const Surface* f : s.frames) {
    if (f) return false;
  }
  for (const int32_t* a : s.animations) {
    if (a) return false;
  }
  return true;
}
}  // namespace

using SpriteFailureTest = GameTest;

TEST_F(SpriteFailureTest, Level1GoesOnWithoutTheSpritesItCouldNotCreate) {
  // From here no surface can be created; -1 further down lifts the limit.
  script_fail_surfaces_after(0);
  const int presents = script_present_count();
  EXPECT_EQ(frame_holding({VK_RETURN}), 0) << "the set-up's frame ends at once";
  EXPECT_EQ(script_present_count(), presents);
  EXPECT_EQ(game_state, STATE_LEVEL1);
  EXPECT_TRUE(empty(marlo_sprite));
  EXPECT_TRUE(empty(wren_sprite));
  EXPECT_TRUE(empty(actors[0]));
  // The rest of the set-up still ran.
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL1);
  EXPECT_EQ(plays_of(here_we_go_sound), 1u);

  script_fail_surfaces_after(-1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frame_holding({VK_DOWN}), 1);
  EXPECT_EQ(player_y, 246);
  EXPECT_EQ(hero, &marlo_sprite);
  EXPECT_EQ(actors[0].curr_frame, 0) << "an empty bear is not animated";
  EXPECT_TRUE(only_backdrop(0, 100, 640, 300)) << "only the level's picture shows";
  // The markers are created at start-up, before the limit was set, so they are still drawn.
  EXPECT_TRUE(shows(markers));

  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_TITLE);
  frames(1);
  EXPECT_TRUE(shows(wren_sprite)) << "the title heroes come back once surfaces can be had";
}

TEST_F(SpriteFailureTest, ATitleHeroThatCannotBeCreatedIsLeftOutAndTheTitleStillReturns) {
  start_game();
  frames(1);
  script_fail_surfaces_after(3);  // Marlo is made with 3 of his 14 frames, Wren with none
  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_TITLE);
  // The 3 frames that were made must be gone too: a sprite is kept whole or not at all.
  EXPECT_TRUE(empty(marlo_sprite));
  EXPECT_TRUE(empty(wren_sprite));
  // Surfaces can be had again, but the title does not retry: four frames later it still shows its
  // picture alone. Starting a game creates the heroes anew.
  script_fail_surfaces_after(-1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(game_frame(), 1);
  EXPECT_EQ(wren_sprite.curr_frame, 0);
  EXPECT_TRUE(only_backdrop(0, 0, 640, 480));
  start_game();
  frames(1);
  EXPECT_TRUE(shows(wren_sprite));
}

// Does not use GameTest, whose SetUp requires game_init to return 1. Here it must return 0, so the
// test also shuts the game and the platform down itself.
TEST(StartupFailureTest, TheTitleShowsWhatStartUpCouldCreate) {
  ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
  // The screen's two surfaces, the twelve pictures and five of Marlo's frames.
  script_fail_surfaces_after(2 + 12 + 5);
  EXPECT_EQ(game_init(), 0);
  EXPECT_TRUE(empty(marlo_sprite));
  EXPECT_TRUE(empty(wren_sprite));
  EXPECT_TRUE(empty(markers));
  // The last of the twelve pictures: 2 + 12 + 5 = 19 surfaces succeed, so the backdrop is complete
  // and the 20th, Marlo's sixth frame, is the first to fail.
  EXPECT_NE(backdrop.frames[11], nullptr);
  script_fail_surfaces_after(-1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game_frame(), 1);
  EXPECT_EQ(marlo_sprite.curr_frame, 0);
  game_shutdown();
  platform_shutdown();
}

class MissingFileTest : public AssetFolderTest {
 protected:
  void spoil(const fs::path& dir) override {
    fs::remove(dir / "images/l1.bmp");
    fs::remove(dir / "SOUNDS/beatL1.wav");
    // The link has to go before the file is written: opening it for writing would follow it and
    // overwrite the generated picture that other tests use.
    fs::remove(dir / "images/Marlo/marlo_r01.bmp");
    std::ofstream(dir / "images/Marlo/marlo_r01.bmp") << "not a picture";
  }
};

TEST_F(MissingFileTest, EachUnusableFileIsNamedOnceAndTheGameStillPlays) {
  frames(1);
  EXPECT_TRUE(shows(wren_sprite));
  // Two full rounds, so that a file reported again on a later game or return to the title would
  // show up in the counts below.
  for (int game = 0; game < 2; ++game) {
    start_game();
    for (int i = 0; i < 3; ++i) frame_holding({VK_DOWN});
    EXPECT_TRUE(shows(marlo_sprite));
    frame_holding({VK_F2});
    ASSERT_EQ(game_state, STATE_TITLE);
    frames(1);
  }
  start_game();
  goal1_taken = 1;
  place(518, 390, 300, 250);
  frames(1);
  EXPECT_EQ(won, 1) << "a level without its picture or its sound is still won";

  // Taking the text ends the capture, so this comes after the last frame that could report
  // something.
  const std::string err = take_stderr();
  // Counted by name alone and then with the reason: both being 1 means that the single line about
  // this file is the one giving the reason.
  EXPECT_EQ(count_lines_naming(err, "images/l1.bmp"), 1) << err;
  EXPECT_EQ(count_lines_naming(err, "images/l1.bmp: No such file or directory"), 1) << err;
  EXPECT_EQ(count_lines_naming(err, "SOUNDS/beatL1.wav: No such file or directory"), 1) << err;
  EXPECT_EQ(count_lines_naming(err, "images/Marlo/marlo_r01.bmp: not a picture"), 1) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << "every other file is usable: " << err;
}
