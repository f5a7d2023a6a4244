/*
 * Plays Level 4 a frame at a time and checks its chasing and swimming rats, the passage between
 * its two pictures and the single marker that wins it. A test mostly calls place(), which parks
 * the rats and clears the flags, then sets the rat it passed as keep, then runs frames and reads
 * the globals back. Slots 0 to 3 are the sewers' rats, 4 and 5 the water's. A rat moves before it
 * is tested against the hero, so the positions set are one step away from the ones that count.
 */
#include <algorithm>

#include "game/assets.h"
#include "game_fixture.h"

namespace {
constexpr int SEWER_RATS = 4;
// Frame numbers, not animations. For a water rat the frame is also the heading, so setting
// curr_frame decides which way it swims.
constexpr int32_t FACE_LEFT = 0, FACE_RIGHT = 1;
constexpr int32_t PARK_X = -300, PARK_Y = -400;  // rats here reach nobody within a frame

bool empty(const Sprite& s) {
  for (const Surface* f : s.frames) {
    if (f) return false;
  }
  return true;
}

// Whether the frame holds the picture file's top-left corner, pixel for pixel.
::testing::AssertionResult frame_is_file(const Sprite& s, int32_t frame, const char* file) {
  Bitmap b{};
  // A file that does not load gives the same failure as a differing picture, so a check that two
  // pictures differ proves something only if the file is matched elsewhere, as ratR.bmp is.
  if (!bitmap_load(&b, file)) return ::testing::AssertionFailure() << file << " does not load";
  const Surface* f = s.frames[frame];
  const auto* source = reinterpret_cast<const uint16_t*>(b.buffer);
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  // Testing the result in both loops stops at the first difference and still reaches
  // bitmap_unload(), so the buffer is released on either outcome.
  for (int32_t y = 0; y < s.height && result; ++y) {
    for (int32_t x = 0; x < s.width && result; ++x) {
      // The pitch counts bytes and a pixel takes two, so a pitch of 128 is a row of 64 pixels. The
      // file's rows are as long as its own width, which may exceed the sprite's.
      if (f->pixels[y * (f->pitch / 2) + x] != source[y * b.info_header.width + x]) {
        result = ::testing::AssertionFailure() << "frame " << frame << " differs from " << file
                                               << " at (" << x << ", " << y << ")";
      }
    }
  }
  bitmap_unload(&b);
  return result;
}
}  // namespace

// Enters Level 4 straight from a started game; the tests of the hand-over build the earlier
// level's state themselves.
class Level4Test : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    start_game();
    next_level_setup(STATE_LEVEL4);
    // A fatal failure in SetUp() keeps the test body from running, so no test works on another
    // level's actors.
    ASSERT_EQ(game_state, STATE_LEVEL4);
  }

  // The hero standing at (x, y) on the picture, every rat but `keep` parked out of reach, and
  // play running.
  static void place(int32_t x, int32_t y, int32_t picture, int keep = -1) {
    player_x = x;
    player_y = y;
    player_dir = DIR_NONE;
    backdrop.curr_frame = picture;
    // The rats are parked anew at each call, because they move on in every frame of play. The kept
    // rat stays where it is until the caller moves it, and -1 keeps none.
    for (int i = 0; i < ACTOR_COUNT; ++i) {
      if (i != keep) sprite_set_pos(&actors[i], PARK_X, PARK_Y);
    }
    paused = lost = won = goal2_taken = 0;
  }
};

// Rats 2 and 4 share a starting place, and so do 3 and 5; one of each pair is in the sewers and
// the other in the water. Those on the right start at 576, where their 64 pixels end at the edge,
// 640.
TEST_F(Level4Test, TheBirdStartsStandingAtTheTopOfTheSewersWithSixRatsInPlace) {
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 0);
  EXPECT_EQ(player_dir, DIR_NONE);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL4_ABOVE);
  EXPECT_EQ(markers.x, 288);
  EXPECT_EQ(markers.y, 432);
  EXPECT_EQ(digits.curr_frame, 9);
  const struct {
    int32_t x, y, frame;
  } want[ACTOR_COUNT] = {{1, 100, FACE_RIGHT},  {576, 100, FACE_LEFT}, {1, 300, FACE_RIGHT},
                         {576, 300, FACE_LEFT}, {1, 300, FACE_RIGHT},  {576, 300, FACE_LEFT}};
  for (int i = 0; i < ACTOR_COUNT; ++i) {
    EXPECT_EQ(actors[i].x, want[i].x) << "rat " << i;
    EXPECT_EQ(actors[i].y, want[i].y) << "rat " << i;
    EXPECT_EQ(actors[i].curr_frame, want[i].frame) << "rat " << i;
    EXPECT_EQ(actors[i].width, 64);
    EXPECT_EQ(actors[i].height, 120);
    EXPECT_EQ(actors[i].frames[0], actors[0].frames[0]) << "rat " << i << " shares the pictures";
    EXPECT_EQ(actors[i].frames[1], actors[0].frames[1]);
    // Rat 0 owns the two pictures and the other five are its clones.
    EXPECT_EQ((actors[i].attributes & SPRITE_CLONE) != 0, i != 0) << "rat " << i;
  }
  EXPECT_NE(actors[0].frames[1], nullptr);
  EXPECT_EQ(actors[0].frames[2], nullptr);
  EXPECT_TRUE(frame_is_file(actors[0], FACE_LEFT, "images\\rat\\ratL.bmp"));
  EXPECT_TRUE(frame_is_file(actors[0], FACE_RIGHT, "images\\rat\\ratR.bmp"));
  EXPECT_FALSE(frame_is_file(actors[0], FACE_LEFT, "images\\rat\\ratR.bmp"))
      << "the two facings must differ for the checks above to mean anything";

  frames(1);
  EXPECT_EQ(hero, &wren_sprite);
  EXPECT_TRUE(shows(wren_sprite));
  for (int i = 0; i < SEWER_RATS; ++i) EXPECT_TRUE(shows(actors[i])) << "sewer rat " << i;
  EXPECT_TRUE(shows(digits));
  const int32_t marker_frame = markers.curr_frame;
  // A marker picture lasts three frames, so three more are enough to bring a change.
  frames(3);
  EXPECT_NE(markers.curr_frame, marker_frame) << "the marker turns even while it is not shown";
}

// Sounds are compared by size, since a second load of a file takes a slot of its own. Level 1's
// sound serves as the contrast.
TEST_F(Level4Test, TheSetUpLoadsTheLevelSoundAndClearsTheFlagsButLost) {
  const int32_t l1 = sound_load_wav("SOUNDS\\beatL1.wav", 0xE0);
  const int32_t l4 = sound_load_wav("SOUNDS\\beatL4.wav", 0xE0);
  ASSERT_GE(l1, 0);
  ASSERT_GE(l4, 0);
  ASSERT_NE(sound_table[l1].size, sound_table[l4].size) << "the sizes must tell the sounds apart";

  // With everything at 1 beforehand, a flag that the set-up leaves alone can be told from one it
  // clears.
  paused = advance_requested = won = lost = 1;
  goal1_taken = goal2_taken = goal3_taken = goal4_taken = 1;
  next_level_setup(STATE_LEVEL4);
  ASSERT_GE(level_sound, 0);
  EXPECT_EQ(sound_table[level_sound].size, sound_table[l4].size);
  EXPECT_EQ(paused + advance_requested + won, 0);
  EXPECT_EQ(goal1_taken + goal2_taken + goal3_taken + goal4_taken, 0);
  EXPECT_EQ(lost, 1);

  // Left set, lost keeps everything but the picture from being drawn while play goes on.
  frames(1);
  // From x 1 the rat has made its step of 3 towards the hero, so play does go on behind the bare
  // picture.
  EXPECT_EQ(actors[0].x, 4);
  EXPECT_TRUE(only_backdrop(0, 0, 640, 480));
}

TEST_F(Level4Test, TheSetUpReleasesWhatTheLevelBeforeLeftInTheActors) {
  // The last level leaves owners and clones, as Level 3 does: under leak detection, a surface
  // that is not released, or one released twice, fails the test.
  for (int i = ACTOR_COUNT - 1; i >= 0; --i) sprite_destroy(&actors[i]);
  // Four owners and two clones, in the slots where Level 3 has them: 3 shares with 2, and 5 with
  // 4.
  for (int i : {0, 1, 2, 4}) {
    ASSERT_TRUE(game_create_sprite(&actors[i], 1, 1, 64, 48, 7, SPRITE_VISIBLE));
  }
  sprite_clone(&actors[2], &actors[3]);
  sprite_clone(&actors[4], &actors[5]);
  next_level_setup(STATE_LEVEL4);
  for (int i = 1; i < ACTOR_COUNT; ++i) EXPECT_EQ(actors[i].frames[0], actors[0].frames[0]);
  EXPECT_EQ(actors[0].frame_count, 2);
}

// Level 3 wins on two goals. The first frame makes the win, and the key lets the second set up
// Level 4.
TEST_F(Level4Test, AWonLevel3HandsOverToTheSewers) {
  next_level_setup(STATE_LEVEL3);
  ASSERT_EQ(game_state, STATE_LEVEL3);
  goal1_taken = goal2_taken = 1;
  frames(1);
  ASSERT_EQ(won, 1);
  key_down_message('A');
  frames(1);
  EXPECT_EQ(game_state, STATE_LEVEL4);
  EXPECT_EQ(won + paused + advance_requested + goal1_taken + goal2_taken, 0);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL4_ABOVE);
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 0);
  for (int i = 0; i < ACTOR_COUNT; ++i) {
    // Level 3's worms were 48 high and its plane 56, so 120 in all six slots shows that their
    // sprites were replaced.
    EXPECT_EQ(actors[i].height, 120) << "rat " << i;
    EXPECT_EQ(actors[i].frames[1], actors[0].frames[1]) << "rat " << i;
  }
  frames(1);
  EXPECT_TRUE(shows(wren_sprite));
  for (int i = 0; i < SEWER_RATS; ++i) EXPECT_TRUE(shows(actors[i])) << "sewer rat " << i;
}

// The rat compares its distances to the hero in x and y and steps 3 pixels along the greater, so
// one coordinate changes in a frame. For a hero at (0, 110) they are 100 and 10 and it goes left
// to 97; at (110, 400) they are 10 and 300 and it goes down to 103. A tie goes across, and with
// both at 0 the step is to the right.
TEST_F(Level4Test, SewerRatsChaseThreePixelsAlongTheFartherAxisWithoutTurning) {
  struct Case {
    int32_t hero_x, hero_y, picture, want_x, want_y;
  } cases[] = {
      {400, 120, PICTURE_LEVEL4_UNDER, 103, 100},  // farther across: right
      {0, 110, PICTURE_LEVEL4_UNDER, 97, 100},     // left, and the rat still faces right
      {110, 400, PICTURE_LEVEL4_UNDER, 100, 103},  // farther down
      {110, 0, PICTURE_LEVEL4_UNDER, 100, 97},     // farther up
      {200, 200, PICTURE_LEVEL4_UNDER, 103, 100},  // a tie goes across
      {0, 0, PICTURE_LEVEL4_UNDER, 97, 100},       // a tie, towards the hero
      {100, 100, PICTURE_LEVEL4_UNDER, 103, 100},  // on the hero: right
      {100, 300, PICTURE_LEVEL4_UNDER, 100, 103},  // straight below
      {400, 120, PICTURE_LEVEL4_ABOVE, 103, 100},  // the same in the sewers
  };
  for (const Case& c : cases) {
    place(c.hero_x, c.hero_y, c.picture, 0);
    sprite_set_pos(&actors[0], 100, 100);
    frames(1);
    EXPECT_EQ(actors[0].x, c.want_x) << "hero at " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(actors[0].y, c.want_y) << "hero at " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(actors[0].curr_frame, FACE_RIGHT);
  }
}

TEST_F(Level4Test, WaterRatsSwimTwelvePixelsAndTurnAtTheEndsFacingTheWayTheySwim) {
  // The bird stays in the sewers: the water rats swim on all the same.
  int32_t lo[2] = {1000, 1000}, hi[2] = {-1000, -1000};
  for (int f = 0; f < 200; ++f) {
    // Parked again in each frame, since over 200 frames the sewer rats would close in on the
    // standing bird and end play with a catch.
    for (int i = 0; i < SEWER_RATS; ++i) sprite_set_pos(&actors[i], PARK_X, PARK_Y);
    int32_t before[2] = {actors[4].x, actors[5].x};
    // Read before the frame, because a rat that reaches an end turns in that same frame and its
    // picture no longer tells which way it moved.
    int32_t heading[2] = {actors[4].curr_frame, actors[5].curr_frame};
    frames(1);
    for (int r = 0; r < 2; ++r) {
      const Sprite& rat = actors[4 + r];
      ASSERT_EQ(rat.x - before[r], heading[r] == FACE_RIGHT ? 12 : -12) << "frame " << f;
      // At 12 pixels a frame rat 5 needs 576 / 12 = 48 frames to come down to 0; from then on it
      // keeps to its lasting range.
      if (f < 50) continue;  // actors[5] starts beyond its right end
      lo[r] = std::min(lo[r], rat.x);
      hi[r] = std::max(hi[r], rat.x);
      EXPECT_EQ(rat.y, 300);
    }
  }
  EXPECT_EQ(lost, 0);
  // Rat 4 starts at 1, reaches 481 after 40 steps and turns. On the way back 1 is not yet the end,
  // so it goes on to -11. Rat 5 comes to exactly 0 and then swims between 0 and 480.
  EXPECT_EQ(lo[0], -11);
  EXPECT_EQ(hi[0], 481);
  EXPECT_EQ(lo[1], 0);
  EXPECT_EQ(hi[1], 480);

  // At the ends: the turn is made with the new x.
  struct Case {
    int32_t x, frame, want_x, want_frame;
  } cases[] = {
      {12, FACE_LEFT, 0, FACE_RIGHT},    {13, FACE_LEFT, 1, FACE_LEFT},
      {468, FACE_RIGHT, 480, FACE_LEFT}, {467, FACE_RIGHT, 479, FACE_RIGHT},
      {-5, FACE_RIGHT, 7, FACE_RIGHT},   {490, FACE_LEFT, 478, FACE_LEFT},
  };
  // Facing left, a new x of 0 turns the rat and 1 does not; facing right, 480 does and 479 does
  // not. A rat set beyond an end but heading inwards swims on: -5 becomes 7 and 490 becomes 478.
  for (const Case& c : cases) {
    place(288, 0, PICTURE_LEVEL4_ABOVE, 4);
    sprite_set_pos(&actors[4], c.x, 300);
    actors[4].curr_frame = c.frame;
    frames(1);
    EXPECT_EQ(actors[4].x, c.want_x) << "from " << c.x;
    EXPECT_EQ(actors[4].curr_frame, c.want_frame) << "from " << c.x;
  }
}

// The limits themselves lie outside the bite, so each is tried on the limit and one pixel inside.
// A hero at x 244 draws rat 2 from 200 to 203, and 203 + 42 = 245 leaves the hero inside; at 245
// it is on the limit and goes free.
TEST_F(Level4Test, ARatCatchesOnlyOnItsOwnPictureWithinItsBite) {
  struct Case {
    int rat;
    int32_t rat_x, rat_y, hero_x, hero_y, picture;
    bool caught;
  } cases[] = {
      // The sewer rat steps 3 towards the hero first, to (203, 200) or (197, 200) across, and
      // to (200, 203) or (200, 197) down or up; it bites x in (rat.x - 42, rat.x + 42) and y in
      // (rat.y - 2, rat.y + 58).
      {2, 200, 200, 244, 200, PICTURE_LEVEL4_ABOVE, true},
      {2, 200, 200, 245, 200, PICTURE_LEVEL4_ABOVE, false},
      {2, 200, 200, 156, 200, PICTURE_LEVEL4_ABOVE, true},
      {2, 200, 200, 155, 200, PICTURE_LEVEL4_ABOVE, false},
      {2, 200, 200, 200, 260, PICTURE_LEVEL4_ABOVE, true},
      {2, 200, 200, 200, 261, PICTURE_LEVEL4_ABOVE, false},
      {2, 200, 200, 200, 196, PICTURE_LEVEL4_ABOVE, true},
      {2, 200, 200, 200, 195, PICTURE_LEVEL4_ABOVE, false},
      {2, 200, 200, 244, 200, PICTURE_LEVEL4_UNDER, false},  // not in the water
      // The water rat swims left to (288, 300) first.
      {5, 300, 300, 329, 320, PICTURE_LEVEL4_UNDER, true},
      {5, 300, 300, 330, 320, PICTURE_LEVEL4_UNDER, false},
      {5, 300, 300, 247, 320, PICTURE_LEVEL4_UNDER, true},
      {5, 300, 300, 246, 320, PICTURE_LEVEL4_UNDER, false},
      {5, 300, 300, 300, 299, PICTURE_LEVEL4_UNDER, true},
      {5, 300, 300, 300, 298, PICTURE_LEVEL4_UNDER, false},
      {5, 300, 300, 300, 357, PICTURE_LEVEL4_UNDER, true},
      {5, 300, 300, 300, 358, PICTURE_LEVEL4_UNDER, false},
      {5, 300, 300, 300, 320, PICTURE_LEVEL4_ABOVE, false},  // not in the sewers
  };
  for (const Case& c : cases) {
    place(c.hero_x, c.hero_y, c.picture, c.rat);
    sprite_set_pos(&actors[c.rat], c.rat_x, c.rat_y);
    // Makes the water rat swim left; a sewer rat steps by distance and takes no notice of its
    // facing.
    actors[c.rat].curr_frame = FACE_LEFT;
    frames(1);
    EXPECT_EQ(lost, c.caught) << "rat " << c.rat << ", hero at " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(paused, c.caught);
    EXPECT_EQ(backdrop.curr_frame, c.caught ? PICTURE_LOSE : c.picture);
  }
}

TEST_F(Level4Test, CaughtShowsOnlyTheLosePictureAndAnyKeyLeavesForTheTitle) {
  place(244, 200, PICTURE_LEVEL4_ABOVE, 2);
  sprite_set_pos(&actors[2], 200, 200);
  frames(1);
  ASSERT_EQ(lost, 1);
  // A held arrow neither moves the hero nor leaves the lose screen; the key message below does
  // leave it.
  frame_holding({VK_RIGHT});
  EXPECT_TRUE(only_backdrop(0, 0, 640, 480));
  EXPECT_EQ(player_x, 244);
  EXPECT_EQ(game_state, STATE_LEVEL4);
  key_down_message(VK_SPACE);
  frames(1);
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_TRUE(empty(actors[0]));
}

// The marker takes x from 230 to 351 and y from 390 on, with 479 still inside. The last row stands
// on the marker's own place but in the sewers, where it is not taken.
TEST_F(Level4Test, TheMarkerIsTakenOnlyInTheWaterWithinItsLimits) {
  struct Case {
    int32_t x, y, picture;
    bool taken;
  } cases[] = {
      {230, 420, PICTURE_LEVEL4_UNDER, true}, {229, 420, PICTURE_LEVEL4_UNDER, false},
      {351, 420, PICTURE_LEVEL4_UNDER, true}, {352, 420, PICTURE_LEVEL4_UNDER, false},
      {300, 390, PICTURE_LEVEL4_UNDER, true}, {300, 389, PICTURE_LEVEL4_UNDER, false},
      {300, 479, PICTURE_LEVEL4_UNDER, true}, {288, 432, PICTURE_LEVEL4_ABOVE, false},
  };
  for (const Case& c : cases) {
    place(c.x, c.y, c.picture);
    frames(1);
    EXPECT_EQ(goal2_taken, c.taken) << "hero at " << c.x << ", " << c.y;
    // One marker is enough on this level, so being taken and winning go together.
    EXPECT_EQ(won, c.taken) << "hero at " << c.x << ", " << c.y;
    EXPECT_EQ(goal1_taken + goal3_taken + goal4_taken, 0);
  }
}

TEST_F(Level4Test, TheMarkerWinsOnceWithTheLevelSoundAndLeadsToLevel5) {
  place(288, 426, PICTURE_LEVEL4_UNDER);
  frames(1);
  expect_clean_win_screen();
  EXPECT_EQ(game_state, STATE_LEVEL4) << "the win screen waits for a key";
  // On the win screen F2 leads on to Level 5, whereas in play it leaves for the title.
  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_LEVEL5);
}

// From (288, 400) the rat bites y 399 to 457, so the hero at 432 is caught while inside the
// marker's limits. The catch is settled first, so the marker is not taken and the level sound does
// not play.
TEST_F(Level4Test, ACatchAndAMarkerTouchInOneFrameLoseTheLevel) {
  place(288, 432, PICTURE_LEVEL4_UNDER, 4);
  sprite_set_pos(&actors[4], 276, 400);  // swims right onto the hero at (288, 400)
  actors[4].curr_frame = FACE_RIGHT;
  frames(1);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(won, 0);
  EXPECT_EQ(goal2_taken, 0);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LOSE);
  EXPECT_EQ(plays_of(level_sound), 0u);
}

// The sprites are set well apart, so that nothing shown covers the place of a hidden rat. That
// place is read after the frame, since a rat moves on either picture.
TEST_F(Level4Test, EachPictureShowsItsOwnRatsAndTheMarkerOnlyInTheWater) {
  place(288, 200, PICTURE_LEVEL4_UNDER);
  sprite_set_pos(&actors[0], 100, 100);
  sprite_set_pos(&actors[4], 100, 300);
  sprite_set_pos(&actors[5], 400, 300);
  frames(1);
  EXPECT_EQ(hero, &marlo_sprite);
  EXPECT_TRUE(shows(marlo_sprite));
  EXPECT_TRUE(shows(actors[4]));
  EXPECT_TRUE(shows(actors[5]));
  EXPECT_TRUE(shows(markers));
  EXPECT_TRUE(shows(digits));
  EXPECT_TRUE(only_backdrop(actors[0].x, actors[0].y, 64, 120)) << "a sewer rat shows in the water";

  // Rat 0 stays where the first half left it; rat 4 is parked by this call and put back on the
  // next line.
  place(288, 0, PICTURE_LEVEL4_ABOVE, 0);
  sprite_set_pos(&actors[4], 100, 300);
  frames(1);
  EXPECT_EQ(hero, &wren_sprite);
  EXPECT_TRUE(shows(actors[0]));
  EXPECT_TRUE(shows(digits));
  EXPECT_TRUE(only_backdrop(actors[4].x, actors[4].y, 64, 120))
      << "a water rat shows in the sewers";
  EXPECT_TRUE(only_backdrop(288, 432, 64, 48)) << "the marker shows in the sewers";
}

// The hero moves 6 pixels and then gets one adjustment: the passage first, then the side wrap,
// then floor or top. At the opening 474 + 6 = 480 becomes -50 in the water; beside it, at x 122,
// 430 + 6 = 436 is brought back to 432. Upwards, -44 - 6 = -50 becomes 480, and a hero that is not
// under the opening is put at x 288.
TEST_F(Level4Test, TheOpeningTheFloorTheTopAndTheSidesOfBothPictures) {
  constexpr int32_t S = PICTURE_LEVEL4_ABOVE, W = PICTURE_LEVEL4_UNDER;
  // The water's floor is tried at x 380, beyond the marker's limit of 351, so that row does not
  // win.
  struct Case {
    int32_t x, y, dir, picture, want_x, want_y, want_picture;
  } cases[] = {
      {288, 474, DIR_DOWN, S, 288, -50, W},  // the bird drops through the opening
      {134, 474, DIR_DOWN, S, 134, -50, W},  // just inside it
      {404, 474, DIR_DOWN, S, 404, -50, W},
      {122, 430, DIR_DOWN, S, 122, 432, S},  // the floor beside the opening
      {416, 432, DIR_DOWN, S, 416, 432, S},
      {288, 432, DIR_DOWN, S, 288, 438, S},  // over the opening there is no floor
      {288, 3, DIR_UP, S, 288, 0, S},        // the top of the sewers
      {288, 0, DIR_UP, S, 288, 0, S},
      {288, -44, DIR_UP, W, 288, 480, S},  // the fish comes up through the opening
      {134, -44, DIR_UP, W, 134, 480, S},
      {50, -44, DIR_UP, W, 288, 480, S},  // from beside it, over the opening
      {500, -44, DIR_UP, W, 288, 480, S},
      {700, -44, DIR_UP, W, 288, 480, S},     // coming up goes before the side wrap
      {380, 430, DIR_DOWN, W, 380, 432, W},   // the bottom of the water, under the opening too
      {100, 0, DIR_UP, W, 100, -6, W},        // no top wall in the water
      {636, 200, DIR_RIGHT, S, -65, 200, S},  // the sides wrap on either picture
      {-59, 200, DIR_LEFT, W, 640, 200, W},
      {636, -6, DIR_RIGHT, S, -65, -6, S},  // one adjustment a frame: the wrap, not the top
  };
  for (const Case& c : cases) {
    place(c.x, c.y, c.picture);
    // Set after place(), which clears the heading.
    player_dir = c.dir;
    frames(1);
    EXPECT_EQ(player_x, c.want_x) << "from " << c.x << ", " << c.y << " on " << c.picture;
    EXPECT_EQ(player_y, c.want_y) << "from " << c.x << ", " << c.y << " on " << c.picture;
    EXPECT_EQ(backdrop.curr_frame, c.want_picture) << "from " << c.x << ", " << c.y;
  }
  EXPECT_EQ(lost + won, 0);

  place(288, 474, S);
  player_dir = DIR_DOWN;
  // The first frame changes the picture, the second picks the hero that belongs to it.
  frames(2);
  EXPECT_EQ(hero, &marlo_sprite) << "through the opening the hero becomes the fish";
}

// Coming up leaves the hero at 480, the height at which the opening lets it down again, and going
// down leaves it at -50, where the water sends it up. Standing still there means a change in each
// frame.
TEST_F(Level4Test, AHeroStoppedJustOutOfTheWaterChangesPictureEveryFrame) {
  place(288, -44, PICTURE_LEVEL4_UNDER);
  player_dir = DIR_UP;
  frames(1);
  ASSERT_EQ(player_y, 480);
  ASSERT_EQ(backdrop.curr_frame, PICTURE_LEVEL4_ABOVE);
  frame_holding({VK_CONTROL});
  EXPECT_EQ(player_dir, DIR_NONE);
  EXPECT_EQ(player_y, -50);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL4_UNDER);
  frames(1);
  EXPECT_EQ(player_y, 480);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL4_ABOVE);
  // One step up, to 474, ends the exchange. The heading then holds with no key down, so the next
  // frame gives 468.
  frame_holding({VK_UP});
  EXPECT_EQ(player_y, 474);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL4_ABOVE);
  frames(1);
  EXPECT_EQ(player_y, 468) << "moving up again, the bird stays in the sewers";
}

TEST_F(Level4Test, PausedPlayIsFrozenButDrawnAndStillChangesPictureAndLeaves) {
  frames(1);
  key_up_message('P');
  ASSERT_EQ(paused, 1);
  Sprite rats_before[ACTOR_COUNT];
  // Copied when play is already paused, so a difference later can come only from the paused
  // frames.
  for (int i = 0; i < ACTOR_COUNT; ++i) rats_before[i] = actors[i];
  const int32_t marker_frame = markers.curr_frame;
  // In running play the held keys would move the hero, and four frames would change the marker's
  // picture.
  for (int i = 0; i < 4; ++i) frame_holding({VK_LEFT, VK_DOWN});
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 0);
  EXPECT_EQ(player_dir, DIR_NONE);
  for (int i = 0; i < ACTOR_COUNT; ++i) {
    EXPECT_EQ(actors[i].x, rats_before[i].x) << "rat " << i;
    EXPECT_EQ(actors[i].y, rats_before[i].y) << "rat " << i;
    EXPECT_EQ(actors[i].curr_frame, rats_before[i].curr_frame) << "rat " << i;
  }
  EXPECT_EQ(markers.curr_frame, marker_frame);
  EXPECT_TRUE(shows(wren_sprite));
  for (int i = 0; i < SEWER_RATS; ++i) EXPECT_TRUE(shows(actors[i])) << "sewer rat " << i;
  EXPECT_TRUE(shows(digits));

  player_y = 480;  // over the opening: the edges still run
  frames(1);
  EXPECT_EQ(player_y, -50);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL4_UNDER);

  frame_holding({'Q'});
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_TITLE);
}

TEST_F(Level4Test, F2LeavesPlayForTheTitleAndReleasesTheRats) {
  frames(3);
  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_TITLE);
  for (int i = 0; i < ACTOR_COUNT; ++i) EXPECT_TRUE(empty(actors[i])) << "rat " << i;
  // The title runs a frame with the rats gone and must keep its state.
  frames(1);
  EXPECT_EQ(game_state, STATE_TITLE);
}

TEST_F(Level4Test, WithoutTheRatSpriteTheLevelStillPlaysAndDrawsNoRat) {
  // Not even the first picture can be had, so rat 0 has nothing to own and its clones nothing to
  // share. The set-up must leave all six empty and still finish.
  script_fail_surfaces_after(0);
  next_level_setup(STATE_LEVEL4);
  script_fail_surfaces_after(-1);
  for (int i = 0; i < ACTOR_COUNT; ++i) EXPECT_TRUE(empty(actors[i])) << "rat " << i;
  // Three steps of 6 take the hero from 0 to 18, which shows that play runs on.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(frame_holding({VK_DOWN}), 1);
  EXPECT_EQ(player_y, 18);
  EXPECT_TRUE(shows(wren_sprite));
  EXPECT_TRUE(only_backdrop(0, 100, 64, 120)) << "only the picture where the first rat is";
  // A rat from x 576 would be at 567 after three steps and lie across this strip.
  EXPECT_TRUE(only_backdrop(570, 100, 70, 120));

  place(288, 426, PICTURE_LEVEL4_UNDER);
  frames(1);
  EXPECT_EQ(won, 1) << "the marker still wins";
}

TEST_F(Level4Test, TheMarkerAndTheDigitShowOverTheWaterRats) {
  place(500, 100, PICTURE_LEVEL4_UNDER, 4);
  // At y 340 and 120 high the rat reaches down to 460, over the upper 28 rows of the marker at
  // 432.
  sprite_set_pos(&actors[4], 276, 340);  // swims right to (288, 340), across the marker
  actors[4].curr_frame = FACE_RIGHT;
  sprite_set_pos(&actors[5], 12, 0);  // swims left to (0, 0), across the digit
  actors[5].curr_frame = FACE_LEFT;
  frames(1);
  // These settle that the rats really lie across marker and digit; otherwise both would show whole
  // in whatever order they were drawn.
  ASSERT_EQ(actors[4].x, 288);
  ASSERT_EQ(actors[5].x, 0);
  ASSERT_EQ(lost, 0);
  EXPECT_TRUE(shows(markers));
  EXPECT_TRUE(shows(digits));
}
