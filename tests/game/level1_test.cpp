/*
 * Plays the first level a frame at a time and checks movement, catching, markers, winning, losing,
 * pausing and leaving. The set-up presses Enter on the title, so each test begins in play. Most
 * tests then write the hero's and bear's places and the flags straight into the game's shared
 * state, run a frame or more, and read back that state or the drawn picture. The bear steps before
 * it tests for a catch, so its expected places include that step. Flags outlive a frame, so cases
 * run in a loop clear those that an earlier case could have set.
 */
#include "game_fixture.h"

namespace {
constexpr int32_t FAR_X = 300, FAR_Y = 250;  // a bear this far off catches nothing in these cases
}

class Level1Test : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A failed ASSERT in the base set-up only returns from that function, so without this check
    // start_game would run on a game that never started.
    if (HasFatalFailure()) return;
    start_game();
  }
};

TEST_F(Level1Test, ANewGameStartsWithWrenStandingAndTheBearOnTheTopLeftMarker) {
  // The set-up ran in the title's frame; play starts now.
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 216);
  EXPECT_EQ(player_dir, DIR_NONE);
  EXPECT_EQ(actors[0].x, 1);
  EXPECT_EQ(actors[0].y, 1);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL1);
  EXPECT_EQ(marlo_sprite.width, 64);
  EXPECT_EQ(wren_sprite.height, 48);
  EXPECT_EQ(plays_of(here_we_go_sound), 1u);
  EXPECT_EQ(looped_plays_of(here_we_go_sound), 0u) << "the start call is heard once";

  frames(1);
  EXPECT_EQ(hero, &wren_sprite);
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 216);
  EXPECT_TRUE(shows_file("images\\WrenS\\wren_r01.bmp", 288, 216))
      << "the in-game Wren, facing right";
  EXPECT_EQ(plays_of(here_we_go_sound), 1u);
}

TEST_F(Level1Test, ANewGameResetsTheWanderers) {
  frame_holding({VK_F2});
  // Written after the level is left, so these values can be gone only if something later than the
  // leaving resets the tables.
  wanderer_x[3] = 77;
  wanderer_y[0] = 5;
  wanderer_dir[5] = 0;
  frames(1);
  start_game();
  EXPECT_EQ(wanderer_x, (WandererTable{0, 0, 576, 576, 0, 0, 576, 576}));
  EXPECT_EQ(wanderer_y, (WandererTable{0, 432, 0, 432, 0, 432, 0, 432}));
  EXPECT_EQ(wanderer_dir, (WandererTable{3, 3, 3, 3, 3, 3, 3, 3}));
}

TEST_F(Level1Test, TheWaterLineChoosesTheHero) {
  // From (300, 250) the bear would come within catching distance as the hero walks down from (288,
  // 216), so it starts 200 pixels further right.
  sprite_set_pos(&actors[0], FAR_X + 200, FAR_Y);
  frame_holding({VK_DOWN});
  EXPECT_EQ(player_y, 222);
  frames(1);  // the step shows from the next frame on: y 222 lies under the line
  EXPECT_EQ(hero, &marlo_sprite);
  EXPECT_TRUE(shows_file(play_hero_file(marlo_sprite, marlo_sprite.curr_frame), 288, 222))
      << "the in-game Marlo";
  // The heading held through the frame above and took the hero on to 228, so y is put back to make
  // one step up end at 216.
  player_y = 222;
  frame_holding({VK_UP});
  EXPECT_EQ(player_y, 216);
  frames(1);
  EXPECT_EQ(hero, &wren_sprite);
}

TEST_F(Level1Test, LeftAndDownTogetherMoveDownWithBothHeroesFacingLeft) {
  sprite_set_pos(&actors[0], FAR_X + 200, FAR_Y);
  // Turns both heroes to the right first, so that facing left below is a real change.
  frame_holding({VK_RIGHT});
  ASSERT_EQ(marlo_sprite.curr_animation, ANIM_FACE_RIGHT);
  place(288, 100, FAR_X + 200, FAR_Y);
  frame_holding({VK_LEFT, VK_DOWN});
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 106);
  EXPECT_EQ(player_dir, DIR_DOWN);
  EXPECT_EQ(wren_sprite.curr_animation, ANIM_FACE_LEFT);
  EXPECT_EQ(marlo_sprite.curr_animation, ANIM_FACE_LEFT);
  frames(2);  // the heading holds with no key down
  EXPECT_EQ(player_y, 118);
}

TEST_F(Level1Test, TheBearStepsOnePixelAlongTheFartherAxisAndAlongXOnATie) {
  struct Case {
    int32_t hero_x, hero_y, bear_x, bear_y, want_x, want_y;
  } cases[] = {
      {400, 300, 100, 100, 101, 100},  // farther across
      {150, 400, 100, 100, 100, 101},  // farther down
      {50, 300, 100, 100, 100, 101},   // the hero left and below: down is farther
      {0, 140, 100, 100, 99, 100},     // left is farther
      {100, 40, 100, 100, 100, 99},    // straight above
      {200, 200, 100, 100, 101, 100},  // a tie goes across
      {0, 0, 100, 100, 99, 100},       // a tie, towards the hero
      {300, 300, 300, 300, 301, 300},  // on the hero's corner: one pixel right
  };
  for (const Case& c : cases) {
    // For example, a hero at (50, 300) is 50 to the left of a bear at (100, 100) and 200 below it,
    // so the bear moves down to (100, 101).
    place(c.hero_x, c.hero_y, c.bear_x, c.bear_y);
    paused = lost = 0;
    goal1_taken = goal2_taken = 0;
    frames(1);
    EXPECT_EQ(actors[0].x, c.want_x) << "hero at " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(actors[0].y, c.want_y) << "hero at " << c.hero_x << ", " << c.hero_y;
  }
}

TEST_F(Level1Test, TheBearCatchesWithinItsBody) {
  // Each bear start is one step from (100, 100), where it stands when it tests.
  struct Case {
    int32_t hero_x, hero_y, bear_x, bear_y;
    bool caught;
  } cases[] = {
      {62, 100, 101, 100, false}, {63, 100, 101, 100, true},  {177, 100, 99, 100, false},
      {176, 100, 99, 100, true},  {100, 72, 100, 101, false}, {100, 73, 100, 101, true},
      {100, 163, 100, 99, false}, {100, 162, 100, 99, true},
  };
  for (const Case& c : cases) {
    // With the bear at (100, 100), the hero is caught at x 63 to 176 and y 73 to 162, that is from
    // 37 left to 76 right of the bear and from 27 above to 62 below. The cases sit on both sides
    // of each limit.
    place(c.hero_x, c.hero_y, c.bear_x, c.bear_y);
    paused = lost = 0;
    // A catch leaves the lose picture up, which would fail the next case that expects none.
    backdrop.curr_frame = PICTURE_LEVEL1;
    frames(1);
    ASSERT_EQ(actors[0].x, 100);
    ASSERT_EQ(actors[0].y, 100);
    EXPECT_EQ(lost, c.caught) << "hero at " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(paused, c.caught);
    EXPECT_EQ(backdrop.curr_frame, c.caught ? PICTURE_LOSE : PICTURE_LEVEL1);
  }
}

TEST_F(Level1Test, CaughtShowsOnlyTheLosePictureAndFreezes) {
  place(100, 100, 100, 100);
  frames(1);
  ASSERT_EQ(lost, 1);
  // The bear reached x 101 in the frame of the catch. If play went on, this frame would move the
  // hero to 106.
  frame_holding({VK_RIGHT});
  EXPECT_TRUE(only_backdrop(0, 0, 640, 480));
  EXPECT_EQ(player_x, 100);
  EXPECT_EQ(actors[0].x, 101);
  EXPECT_EQ(game_state, STATE_LEVEL1);
}

TEST_F(Level1Test, TheHeroTheBearAndTheMarkersRunThroughTheirPicturesInTheirPlaces) {
  // Wren's seven right-facing pictures and back and the bear's, two frames each, from their
  // first; the markers' fifteen, three frames each, both corners alike.
  place(400, 150, 100, 300);
  markers.curr_frame = 0;
  markers.anim_counter = 0;
  // The count starts at 1, so the first hero picture shows for frame 1 alone and the second for
  // frames 2 and 3. Thirty frames pass the turn at picture 7 (frame 12) and the return to picture
  // 1 (frame 24).
  for (int n = 1; n <= 30; ++n) {
    frames(1);
    EXPECT_TRUE(
        shows_file(numbered("images\\WrenS\\wren_r0%i.bmp", cycle_picture(n / 2)), 400, 150))
        << "frame " << n;
    const std::string bear = numbered("images\\bear\\bear0%i.bmp", cycle_picture(n / 2));
    EXPECT_TRUE(shows_file(bear, actors[0].x, actors[0].y)) << "frame " << n;
    const std::string marker = numbered("images\\LS\\ls%i.bmp", n / 3 % 15 + 1);
    EXPECT_TRUE(shows_file(marker, 1, 1)) << "frame " << n;
    EXPECT_TRUE(shows_file(marker, 576, 432)) << "frame " << n;
  }
}

TEST_F(Level1Test, TheCornerMarkersAreTakenWithinTheirLimits) {
  struct Case {
    int32_t hero_x, hero_y;
    uint8_t goal1, goal2;
  } cases[] = {
      {63, 47, 1, 0},   {64, 0, 0, 0},    {0, 48, 0, 0},    {-58, -42, 1, 0}, {-59, 0, 0, 0},
      {518, 390, 0, 1}, {517, 400, 0, 0}, {600, 474, 0, 0}, {638, 473, 0, 1}, {600, 389, 0, 0},
  };
  for (const Case& c : cases) {
    place(c.hero_x, c.hero_y, FAR_X, FAR_Y);
    // The top-left marker is taken at x -58 to 63 and y -42 to 47. A flag kept from one of those
    // cases would turn a later take of the other marker into a win.
    goal1_taken = goal2_taken = 0;
    frames(1);
    EXPECT_EQ(goal1_taken, c.goal1) << "hero at " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(goal2_taken, c.goal2) << "hero at " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(won, 0);
  }
}

TEST_F(Level1Test, AnUntakenMarkerShowsAndATakenOneDoesNot) {
  place(63, 47, FAR_X, FAR_Y);
  frames(1);
  ASSERT_EQ(goal1_taken, 1);
  // Moves the hero off the corner, so that only the marker itself could cover the backdrop there.
  place(288, 100, FAR_X, FAR_Y);
  frames(1);
  EXPECT_TRUE(shows_file(numbered("images\\LS\\ls%i.bmp", markers.curr_frame + 1), 576, 432));
  EXPECT_TRUE(only_backdrop(1, 1, 64, 48)) << "the taken top-left marker is still drawn";
}

TEST_F(Level1Test, BothMarkersWinOnceWithTheLevelSound) {
  goal1_taken = 1;
  place(518, 390, FAR_X, FAR_Y);
  frames(1);
  expect_clean_win_screen();
}

TEST_F(Level1Test, CaughtInTheFrameOfTheSecondMarkerIsAWin) {
  goal1_taken = 1;
  // The hero is 19 across and 10 down from the bear, so the step goes across. Both flags end up
  // set and the win picture is the one shown.
  place(518, 390, 499, 380);  // the bear steps to (500, 380), onto the hero
  frames(1);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(won, 1);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_WIN);
  EXPECT_EQ(plays_of(level_sound), 1u);
  // Level 2 starts afresh: a lose flag kept would hide everything on it.
  frame_holding({VK_F2});
  ASSERT_EQ(game_state, STATE_LEVEL2);
  EXPECT_EQ(lost, 0);
  frames(1);
  EXPECT_TRUE(shows_file(play_hero_file(wren_sprite, wren_sprite.curr_frame), 288, 216));
}

TEST_F(Level1Test, AMarkerTakenBeforeALossIsUntakenInTheNextGame) {
  place(63, 47, FAR_X, FAR_Y);
  frames(1);
  ASSERT_EQ(goal1_taken, 1);
  goal3_taken = goal4_taken = 1;  // as a Level 2 that took the under-water worms leaves them
  place(100, 100, 100, 100);
  frames(1);
  ASSERT_EQ(lost, 1);
  key_down_message('X');
  frames(1);
  ASSERT_EQ(game_state, STATE_TITLE);
  start_game();
  EXPECT_EQ(goal1_taken, 0);
  EXPECT_EQ(goal3_taken, 0) << "the next game's Level 2 needs every worm again";
  EXPECT_EQ(goal4_taken, 0);
  EXPECT_EQ(lost, 0);
  frames(1);
  // Drawn after the bear that starts there.
  EXPECT_TRUE(shows_file(numbered("images\\LS\\ls%i.bmp", markers.curr_frame + 1), 1, 1));
}

TEST_F(Level1Test, TheHeroWrapsAtEachEdge) {
  struct Case {
    int32_t x, y, dir, want_x, want_y;
  } cases[] = {
      {288, 474, DIR_DOWN, 288, -50},  {288, -44, DIR_UP, 288, 480},
      {636, 216, DIR_RIGHT, -65, 216}, {-59, 216, DIR_LEFT, 640, 216},
      {636, 474, DIR_DOWN, 636, -50},  // y before x
  };
  for (const Case& c : cases) {
    place(c.x, c.y, FAR_X, FAR_Y);
    // Set after place(), which clears the heading. The wrap comes in the same frame as the step:
    // 474 + 6 reaches 480 and becomes -50, and -59 - 6 reaches -65 and becomes 640.
    player_dir = c.dir;
    frames(1);
    EXPECT_EQ(player_x, c.want_x) << "from " << c.x << ", " << c.y;
    EXPECT_EQ(player_y, c.want_y) << "from " << c.x << ", " << c.y;
  }
  place(288, 474, FAR_X, FAR_Y);
  player_dir = DIR_DOWN;
  // The first frame wraps y to -50, and the second picks the hero from that new y.
  frames(2);
  EXPECT_EQ(hero, &wren_sprite) << "through the bottom edge the hero comes back above as Wren";
}

TEST_F(Level1Test, PausedPlayIsFrozenButDrawnAndStillWrapsAndLeaves) {
  place(288, 100, FAR_X, FAR_Y);
  frames(1);
  key_up_message('P');
  ASSERT_EQ(paused, 1);
  const int32_t bear_x = actors[0].x, hero_frame = wren_sprite.curr_frame;
  const int32_t marker_frame = markers.curr_frame, bear_frame = actors[0].curr_frame;
  for (int i = 0; i < 4; ++i) frame_holding({VK_RIGHT, VK_DOWN});
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 100);
  EXPECT_EQ(actors[0].x, bear_x);
  EXPECT_EQ(wren_sprite.curr_frame, hero_frame);
  EXPECT_EQ(actors[0].curr_frame, bear_frame);
  EXPECT_EQ(markers.curr_frame, marker_frame);
  EXPECT_EQ(player_dir, DIR_NONE);
  EXPECT_TRUE(shows(wren_sprite));
  EXPECT_TRUE(shows(actors[0]));
  EXPECT_TRUE(shows(markers));

  // Each edge's landing place is itself a wrap point for the other edge, so with no step to move
  // it off, y flips between -50 and 480 on every paused frame.
  player_y = 480;  // as in the frame after a vertical wrap
  frames(1);
  EXPECT_EQ(player_y, -50);
  frames(1);
  EXPECT_EQ(player_y, 480);

  frame_holding({'Q'});
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(advance_requested, 1);
}

TEST_F(Level1Test, F2LeavesPlayForTheTitle) {
  frames(3);
  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_TITLE);
}

// Held into the bear, an arrow's repeats keep the lose picture; a key pressed anew leaves it.
TEST_F(Level1Test, TheLosePictureWaitsForAKeyPressedAfterIt) {
  place(100, 130, 100, 100);
  player_dir = DIR_UP;
  // The hero starts within the bear's reach, so the first frame catches him and the other 29
  // repeats arrive with the lose picture up.
  for (int i = 0; i < 30; ++i) frame_repeating(VK_UP);
  ASSERT_EQ(lost, 1);
  frames(1);
  EXPECT_EQ(game_state, STATE_LEVEL1) << "the lose picture waits for a key";
  EXPECT_TRUE(only_backdrop(0, 0, 640, 480));
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LOSE);
  // The same key, but without the KEY_WAS_DOWN bit that frame_repeating sets, so it counts as a
  // new press.
  key_down_message(VK_UP);
  frames(1);
  EXPECT_EQ(game_state, STATE_TITLE);
}

TEST_F(Level1Test, TheWinPictureWaitsForAKeyPressedAfterIt) {
  goal1_taken = 1;
  place(518, 390, FAR_X, FAR_Y);
  frames(1);
  ASSERT_EQ(won, 1);
  for (int i = 0; i < 30; ++i) frame_repeating(VK_DOWN);
  frames(1);
  EXPECT_EQ(game_state, STATE_LEVEL1) << "the win screen waits for a key pressed after it";
  EXPECT_EQ(advance_requested, 0);
  // The message alone sets the request, and the next frame acts on it.
  key_down_message('A');
  EXPECT_EQ(advance_requested, 1);
  frames(1);
  EXPECT_NE(game_state, STATE_LEVEL1);
}
