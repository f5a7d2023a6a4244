/*
 * These tests drive Level 5 frame by frame through the game fixture and check positions, flags and
 * what is drawn. SetUp starts a game and jumps straight to the level; a test then usually calls
 * place() for a known scene, overrides single sprites or the hook, runs frames and compares. The
 * tests share the game's own globals, so the order matters: place() resets the hero, marker and
 * flags, and overrides made before it are lost. Expected numbers are derived from fixed steps per
 * frame: hero 6 pixels, hunter 3, patroller 9, drifting marker 1, hook 3 down and 15 up.
 */
#include <algorithm>
#include <string>

#include "game_fixture.h"

namespace {
// These are references into the game's own array, so tests read and change live sprites. A
// snapshot needs a plain Sprite copy, as in the pause test.
Sprite& hook = actors[0];
Sprite& worm = actors[1];
Sprite& hunter = actors[2];
Sprite& patroller = actors[3];

// The hook's states, kept in its int_vars[0].
constexpr int32_t WAITING = 0, DRIFTING = 1, DESCENDING = 2, RISING = 3;
// These index a fish's animations, and for the patroller curr_animation is also the direction it
// swims in.
constexpr int32_t SWIM_LEFT = 0, SWIM_RIGHT = 1;
constexpr int32_t ABOVE = PICTURE_LEVEL5_ABOVE, UNDER = PICTURE_LEVEL5_UNDER;

// Returning a reference lets set_hook() assign through the call.
int32_t& hook_state() { return hook.int_vars[0]; }

// The evil fish hold the evil Marlo's right-facing pictures 1 to 7 as frames 0 to 6 and its
// left-facing ones as frames 7 to 13; the worm on the hook holds the evil worm's seven.
std::string fish_file(const Sprite& fish) {
  // Frame 3 gives emarlor04, and frame 8 gives 8 % 7 + 1 = 2, so emarlol02.
  const int32_t f = fish.curr_frame;
  return numbered(f < 7 ? "images\\EMarlo\\emarlor0%i.bmp" : "images\\EMarlo\\emarlol0%i.bmp",
                  f % 7 + 1);
}
std::string worm_file() { return numbered("images\\worm\\evil0%i.bmp", worm.curr_frame + 1); }
}  // namespace

class Level5Test : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check the
    // level would be set up on a broken fixture.
    if (HasFatalFailure()) return;
    start_game();
    next_level_setup(STATE_LEVEL5);
    ASSERT_EQ(game_state, STATE_LEVEL5);
  }

  // The hero standing at (x, y) on the picture, play running, the marker where it floats, and
  // both evil fish far from the hero (they still move 3 and 9 pixels in the next frame).
  static void place(int32_t x, int32_t y, int32_t picture) {
    // The hook's state, the fish's animations and their counters are not reset here. A test that
    // depends on them must set them itself, after this call, and the same goes for a hero that
    // should be moving.
    player_x = x;
    player_y = y;
    player_dir = DIR_NONE;
    backdrop.curr_frame = picture;
    paused = lost = won = 0;
    // goal2_taken marks the patroller as eaten, so clearing it here keeps one table case from
    // hiding the fish in the next.
    goal1_taken = goal2_taken = 0;
    sprite_set_pos(&markers, 239, 182);
    // The fish go to the half of the screen opposite the hero: for a hero at (400, 100) the hunter
    // starts at (10, 400) and the patroller at (200, 400).
    sprite_set_pos(&hunter, x > 320 ? 10 : 560, y > 240 ? 10 : 400);
    sprite_set_pos(&patroller, x > 320 ? 200 : 400, y > 240 ? 10 : 400);
  }

  // Only the hook is moved. The next frame hangs the worm 16 pixels right of and 45 below the
  // hook's corner.
  static void set_hook(int32_t state, int32_t y) {
    hook_state() = state;
    sprite_set_pos(&hook, 61, y);
  }

  // Summing over every slot catches any sound being started, without the test having to know its
  // id.
  static uint32_t all_plays() {
    uint32_t n = 0;
    for (int32_t id = 0; id < SOUND_SLOTS; ++id) n += plays_of(id);
    return n;
  }
};

TEST_F(Level5Test, TheSetUpBuildsTheHookTheWormAndTheTwoEvilFish) {
  EXPECT_EQ(backdrop.curr_frame, ABOVE);
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 0);
  EXPECT_EQ(player_dir, DIR_NONE);

  EXPECT_EQ(hook.x, 61);
  // The hook is 98 high, so parked at -97 it ends at y 1, right at the top of the screen.
  EXPECT_EQ(hook.y, -97);
  EXPECT_EQ(hook.height, 98);
  EXPECT_EQ(hook_state(), WAITING);
  EXPECT_EQ(worm.frame_count, 7);
  EXPECT_EQ(worm.curr_animation, 0);
  EXPECT_EQ(worm.anim_speed, 5);
  EXPECT_EQ(hunter.x, 1);
  EXPECT_EQ(hunter.y, 1);
  EXPECT_EQ(hunter.frame_count, 14);
  EXPECT_EQ(hunter.curr_animation, SWIM_RIGHT);
  EXPECT_EQ(hunter.anim_speed, 2);
  EXPECT_EQ(patroller.x, 250);
  EXPECT_EQ(patroller.y, 288);
  EXPECT_EQ(patroller.curr_animation, SWIM_LEFT);
  // The patroller is a clone: its frames and animations are the same pointers as the hunter's, not
  // copies of them.
  EXPECT_TRUE(patroller.attributes & SPRITE_CLONE);
  EXPECT_EQ(patroller.frames[13], hunter.frames[13]);
  EXPECT_EQ(patroller.animations[SWIM_LEFT], hunter.animations[SWIM_LEFT]);
  for (int i : {4, 5}) EXPECT_EQ(actors[i].frames[0], nullptr) << "actors[" << i << "]";
  EXPECT_EQ(level5_picture.buffer, nullptr) << "every picture is released once copied";

  // The worm's swim runs 0 .. 6 and back; the hunter's left cycle starts at frame 7.
  ASSERT_NE(worm.animations[0], nullptr);
  // Entries 0 to 6 hold frames 0 to 6, entries 7 to 11 go back from 5 to 1, and -1 at index 12
  // ends the list. Leaving out a second 6 and a closing 0 keeps the end frames from showing twice
  // in a row when it repeats.
  EXPECT_EQ(worm.animations[0][6], 6);
  EXPECT_EQ(worm.animations[0][11], 1);
  EXPECT_EQ(worm.animations[0][12], -1);
  ASSERT_NE(hunter.animations[SWIM_LEFT], nullptr);
  EXPECT_EQ(hunter.animations[SWIM_LEFT][0], 7);
  EXPECT_EQ(hunter.animations[SWIM_LEFT][6], 13);

  // One frame is needed before the worm has its place on the hook: 61 + 16 = 77 and -97 + 45 =
  // -52.
  frames(1);
  EXPECT_EQ(hero, &wren_sprite);
  EXPECT_EQ(worm.x, 77) << "the worm hangs on the parked hook";
  EXPECT_EQ(worm.y, -52);
  EXPECT_EQ(markers.x, 239);
  EXPECT_EQ(markers.y, 182);
  EXPECT_TRUE(shows(wren_sprite));
  EXPECT_TRUE(shows(markers));
}

// What Level 4's win hands over: its rats (five of them clones) and its sound.
TEST_F(Level5Test, Level4sWinLeadsHereReleasingTheRatsAndEmptyingTheSoundSlot) {
  level4_setup();
  ASSERT_EQ(game_state, STATE_LEVEL4);
  ASSERT_NE(actors[5].frames[0], nullptr);
  const int32_t sound = level_sound;
  ASSERT_NE(sound_table[sound].buffer, nullptr);
  // Set beforehand so that the check below can tell a flag that was left alone from one that was
  // cleared.
  lost = 1;  // set-ups after Level 2 leave it
  won = 1;
  advance_requested = 1;
  frames(1);
  EXPECT_EQ(game_state, STATE_LEVEL5);
  EXPECT_EQ(level_sound, sound) << "the id is kept";
  EXPECT_EQ(sound_table[sound].buffer, nullptr) << "but its slot is emptied";
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(paused | advance_requested | won, 0);
  EXPECT_EQ(goal1_taken | goal2_taken | goal3_taken | goal4_taken, 0);
  for (int i : {4, 5}) EXPECT_EQ(actors[i].frames[0], nullptr) << "actors[" << i << "]";
  EXPECT_EQ(hook.height, 98);
  frames(1);
  EXPECT_EQ(screen_handler(game_state), level5_frame);
}

// The bird stays above the water all along: the marker drifts, sinks out of sight, lies on the
// bottom, the hook fetches it and parks, and the marker floats again.
TEST_F(Level5Test, TheTouchedMarkerDriftsSinksAndIsHauledAwayByTheHook) {
  // The hero is put exactly on the floating marker, so the first frame already counts as a touch.
  place(239, 182, ABOVE);
  frames(1);
  EXPECT_EQ(hook_state(), DRIFTING);
  EXPECT_EQ(markers.x, 238) << "the drift starts in the frame of the touch";
  player_x = 500;  // out of the way; the hunter follows, but it catches nothing above water
  player_y = 50;
  // With the step made in the frame of the touch this is 165 steps of one pixel, 239 - 165 = 74,
  // which is the column above the hook's landing place. Sinking begins only in the next frame, so
  // y is still 182.
  frames(164);
  EXPECT_EQ(markers.x, 74);
  EXPECT_EQ(markers.y, 182);
  EXPECT_TRUE(shows(markers));
  // 182 + 457 = 639, the last position before the marker is moved to the bottom at (74, 432). The
  // hook stays in DRIFTING through both the drift and the sinking.
  frames(457);
  EXPECT_EQ(markers.y, 639);
  EXPECT_EQ(hook_state(), DRIFTING);
  frames(1);
  EXPECT_EQ(hook_state(), DESCENDING);
  EXPECT_EQ(markers.x, 74);
  EXPECT_EQ(markers.y, 432);
  EXPECT_EQ(hook.y, -94) << "the hook's first step is in the frame the marker lands";
  // 162 steps of 3 take the hook from -94 to 392, one step short of turning.
  frames(162);
  EXPECT_EQ(hook.y, 392);
  EXPECT_TRUE(only_backdrop(0, 0, 400, 480)) << "above water the hook is not shown";
  // The turning frame moves the hook up by only 12, which fits a last step down to 395 followed by
  // the first 15 up. The marker goes the full 15, from 432 to 417, and so does the worm, from 392
  // + 45 = 437 to 422.
  frames(1);
  EXPECT_EQ(hook_state(), RISING);
  EXPECT_EQ(hook.y, 380);
  EXPECT_EQ(markers.y, 417);
  EXPECT_EQ(worm.y, 422) << "hung at the hook's y 392 when the frame began, then hauled up";
  // 380 - 31 * 15 = -85. One more haul would reach -100, past the parking place, so the next frame
  // ends the rise and sets the hook to -97 exactly.
  frames(31);
  EXPECT_EQ(hook_state(), RISING);
  EXPECT_EQ(hook.y, -85);
  frames(1);
  EXPECT_EQ(hook_state(), WAITING);
  EXPECT_EQ(hook.x, 61);
  EXPECT_EQ(hook.y, -97);
  EXPECT_EQ(markers.x, 74);
  // The marker is not snapped back with the hook: 32 hauls of 15 from 417 leave it at -63 for one
  // frame, until the waiting state puts it back at its floating place.
  EXPECT_EQ(markers.y, -63);
  EXPECT_EQ(lost, 0);
  frames(1);
  EXPECT_EQ(markers.x, 239) << "the bird must fetch it again where it first floated";
  EXPECT_EQ(markers.y, 182);
  EXPECT_EQ(hook_state(), WAITING);
}

TEST_F(Level5Test, DivingWhileTheMarkerDriftsOrSinksLaysItOnTheBottomAndStartsTheHook) {
  struct Case {
    // The first case is still drifting at the surface, the second already sinking. Both must end
    // at the same spot on the bottom.
    int32_t marker_x, marker_y;
  } cases[] = {{150, 182}, {74, 300}};
  for (const Case& c : cases) {
    // From y 474 one step down reaches 480 and crosses the water line. At x 400 the hero is also
    // well clear of the worm on the parked hook.
    place(400, 474, ABOVE);
    player_dir = DIR_DOWN;
    set_hook(DRIFTING, -97);
    sprite_set_pos(&markers, c.marker_x, c.marker_y);
    frames(1);
    ASSERT_EQ(backdrop.curr_frame, UNDER);
    ASSERT_EQ(hook_state(), DRIFTING) << "still drifting in the frame of the dive";
    // The hook reacts to the picture one frame late, so the marker is laid down in the first full
    // frame under water.
    frames(1);
    EXPECT_EQ(hook_state(), DESCENDING) << "marker at " << c.marker_x << ", " << c.marker_y;
    EXPECT_EQ(markers.x, 74);
    EXPECT_EQ(markers.y, 432);
    EXPECT_EQ(hook.y, -94);
    EXPECT_EQ(lost, 0);
  }
  frames(1);
  EXPECT_TRUE(shows(markers));
}

TEST_F(Level5Test, TheMarkerIsTakenUnderWaterWhereverItLiesUnlessItIsBeingHauledUp) {
  // Each row gives the picture, the hook's state, the marker's corner, the hero's corner and
  // whether that frame wins. The hero at x 138 is exactly 64 pixels right of the marker at 74, so
  // the two only meet edge to edge, which does not count as a touch.
  struct Case {
    int32_t picture, state, marker_x, marker_y, hero_x, hero_y;
    bool wins;
  } cases[] = {
      {UNDER, WAITING, 239, 182, 240, 180, true},     // where the frames above left it
      {UNDER, WAITING, 74, -63, 130, -30, true},      // where the last haul ended
      {UNDER, DESCENDING, 74, 432, 100, 432, true},   // on the bottom
      {UNDER, DESCENDING, 74, 432, 138, 432, false},  // just beyond its reach
      {UNDER, RISING, 74, 300, 100, 285, false},      // hauled up to 285 this frame
      {ABOVE, DESCENDING, 74, 432, 100, 432, false},  // only the fish takes it
  };
  for (const Case& c : cases) {
    place(c.hero_x, c.hero_y, c.picture);
    set_hook(c.state, c.state == WAITING ? -97 : 200);
    sprite_set_pos(&markers, c.marker_x, c.marker_y);
    frames(1);
    EXPECT_EQ(won, c.wins) << "hero at " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(goal1_taken, c.wins);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(backdrop.curr_frame, c.wins ? PICTURE_WIN : c.picture);
  }
}

TEST_F(Level5Test, TheHunterTheUneatenPatrollerAndTheWormCatchTheFish) {
  constexpr int32_t FAR = 600;
  // Rows come in pairs on either side of a limit. A hunter at x 276 steps to 279, its mouth at 301
  // is inside a hero spanning 300 to 364, and it catches; from 275 the mouth lands on 300, the
  // edge itself, and does not. On the far side 344 gives 341 + 22 = 363, a catch, while 345 gives
  // 364, a miss.
  struct Case {
    int32_t picture, hook_state, hook_y, hunter_x, hunter_y, patroller_x, patroller_y;
    uint8_t eaten;
    int32_t hero_x, hero_y;
    bool caught;
  } cases[] = {
      // The hunter steps 3 pixels first; its mouth is 22 across and 16 down from its corner.
      {UNDER, WAITING, -97, 276, 300, FAR, 450, 0, 300, 300, true},
      {UNDER, WAITING, -97, 275, 300, FAR, 450, 0, 300, 300, false},
      {UNDER, WAITING, -97, 344, 300, FAR, 450, 0, 300, 300, true},
      {UNDER, WAITING, -97, 345, 300, FAR, 450, 0, 300, 300, false},
      {UNDER, WAITING, -97, 300, 282, FAR, 450, 0, 300, 300, true},
      {UNDER, WAITING, -97, 300, 281, FAR, 450, 0, 300, 300, false},
      {UNDER, WAITING, -97, 300, 334, FAR, 450, 0, 300, 300, true},
      {UNDER, WAITING, -97, 300, 335, FAR, 450, 0, 300, 300, false},
      {ABOVE, WAITING, -97, 300, 300, FAR, 450, 0, 300, 300, false},
      // The patroller swims 9 pixels left first.
      {UNDER, WAITING, -97, FAR, 20, 288, 300, 0, 300, 300, true},
      {UNDER, WAITING, -97, FAR, 20, 287, 300, 0, 300, 300, false},
      {UNDER, WAITING, -97, FAR, 20, 350, 300, 0, 300, 300, true},
      {UNDER, WAITING, -97, FAR, 20, 351, 300, 0, 300, 300, false},
      {UNDER, WAITING, -97, FAR, 20, 300, 300, 1, 300, 300, false},  // eaten: harmless
      // The worm hangs at (77, 245) from the hook at 200, before the hook moves on.
      {UNDER, DESCENDING, 200, FAR, 20, FAR, 450, 0, 77, 217, false},
      {UNDER, DESCENDING, 200, FAR, 20, FAR, 450, 0, 77, 218, true},
      {UNDER, DESCENDING, 200, FAR, 20, FAR, 450, 0, 77, 287, true},
      {UNDER, DESCENDING, 200, FAR, 20, FAR, 450, 0, 77, 288, false},
      {UNDER, DESCENDING, 200, FAR, 20, FAR, 450, 0, 53, 250, false},
      {UNDER, DESCENDING, 200, FAR, 20, FAR, 450, 0, 54, 250, true},
      {UNDER, DESCENDING, 200, FAR, 20, FAR, 450, 0, 120, 250, true},
      {UNDER, DESCENDING, 200, FAR, 20, FAR, 450, 0, 121, 250, false},
  };
  // The scene is rebuilt for each row, since a catch leaves lost, paused and the lose picture
  // behind.
  for (const Case& c : cases) {
    place(c.hero_x, c.hero_y, c.picture);
    set_hook(c.hook_state, c.hook_y);
    sprite_set_pos(&markers, 239, 182);
    sprite_set_pos(&hunter, c.hunter_x, c.hunter_y);
    sprite_set_pos(&patroller, c.patroller_x, c.patroller_y);
    // An earlier row may have turned the patroller round at the screen's edge, and the expected x
    // values hold only for a swim to the left.
    patroller.curr_animation = SWIM_LEFT;
    // This has to follow place(), which clears the flag.
    goal2_taken = c.eaten;
    frames(1);
    EXPECT_EQ(lost, c.caught) << "case at hunter " << c.hunter_x << ", " << c.hunter_y
                              << ", patroller " << c.patroller_x << ", " << c.patroller_y
                              << ", hero " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(paused, c.caught);
    EXPECT_EQ(backdrop.curr_frame, c.caught ? PICTURE_LOSE : c.picture);
  }
}

TEST_F(Level5Test, TheFirstFrameUnderWaterIsCaughtByTheParkedWormNearTheTopLeft) {
  // The parked worm hangs at (77, -52) and catches over the same x range, 54 to 120, as in the
  // catch table. There it reaches heroes from 27 above to 42 below its own y, here -79 to -10,
  // which takes in the -50 where a dive comes out.
  for (int32_t x : {53, 54, 120, 121}) {
    place(x, 474, ABOVE);
    set_hook(WAITING, -97);
    player_dir = DIR_DOWN;
    frames(1);
    ASSERT_EQ(backdrop.curr_frame, UNDER);
    ASSERT_EQ(player_y, -50);
    frames(1);
    EXPECT_EQ(lost, x > 53 && x < 121) << "diving in at x " << x;
  }
}

TEST_F(Level5Test, ATouchInTheFrameOfACatchWins) {
  // place() leaves the marker at (239, 182), far from this hero. The win relies on the DESCENDING
  // state laying the marker at (74, 432) within the same frame, before the touch is tested.
  place(100, 420, UNDER);
  set_hook(DESCENDING, 0);
  // After its step the hunter's mouth is at (125, 436), inside the hero, so without the marker
  // this frame would be a loss.
  sprite_set_pos(&hunter, 100, 420);  // steps right, onto the hero
  const uint32_t plays = all_plays();
  frames(1);
  ASSERT_EQ(hunter.x, 103);
  EXPECT_EQ(won, 1);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_WIN);
  EXPECT_EQ(all_plays(), plays) << "the last win is silent";
}

TEST_F(Level5Test, WinningEndsTheGameAtTheTitleWithTheFlagsCleared) {
  place(100, 432, UNDER);
  set_hook(DESCENDING, 0);
  const uint32_t plays = all_plays();
  frames(1);
  ASSERT_EQ(won, 1);
  EXPECT_EQ(paused, 1);
  // Frames without a key must neither leave the win screen nor start a sound.
  frames(3);
  EXPECT_TRUE(only_backdrop(0, 0, 640, 480));
  EXPECT_EQ(game_state, STATE_LEVEL5) << "the win screen waits for a key";
  EXPECT_EQ(all_plays(), plays);

  // The win itself did not set this flag, so it is raised by hand to show that leaving the level
  // clears it.
  goal2_taken = 1;
  key_down_message('A');
  frames(1);
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_TITLE);
  EXPECT_EQ(marlo_sprite.width, 160);
  EXPECT_EQ(advance_requested | won | goal1_taken | goal2_taken | goal3_taken | goal4_taken, 0);
  // The flag survives the return to the title, and the level would be frozen if start_game() did
  // not clear it, as checked at the end.
  EXPECT_EQ(paused, 1) << "left for the next game to clear";
  for (const Sprite& actor : actors) EXPECT_EQ(actor.frames[0], nullptr);
  frames(1);
  start_game();
  EXPECT_EQ(paused, 0);
}

TEST_F(Level5Test, ALossOrF2EndsTheGameAtTheTitleClearingNothing) {
  place(300, 300, UNDER);
  // The same position as the first row of the catch table: the mouth ends at 301, one pixel inside
  // the hero.
  sprite_set_pos(&hunter, 276, 300);
  frames(1);
  ASSERT_EQ(lost, 1);
  frames(2);
  EXPECT_TRUE(only_backdrop(0, 0, 640, 480));
  EXPECT_EQ(game_state, STATE_LEVEL5);
  key_down_message(VK_SPACE);
  frames(1);
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(lost, 1);
  // A win clears this request on the way to the title. A loss leaves it standing, along with lost.
  EXPECT_EQ(advance_requested, 1);

  frames(1);
  // A fresh game is needed because the second half leaves by F2 from running play, with no loss
  // before it.
  start_game();
  next_level_setup(STATE_LEVEL5);
  frames(2);
  goal2_taken = 1;
  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(advance_requested, 1);
  EXPECT_EQ(goal2_taken, 1);
}

TEST_F(Level5Test, TheHunterStepsAlongTheFartherAxisAndTurnsOnlyWhenItSwimsAcross) {
  // The hunter compares its distances to the hero at (300, 300). From (100, 250) it is 200 across
  // and 50 down, so it steps right; from (290, 100) it is 10 across and 200 down, so it steps down
  // and keeps its animation.
  struct Case {
    int32_t x, y, animation, want_x, want_y, want_animation;
    bool rewound;
  } cases[] = {
      {100, 250, SWIM_RIGHT, 103, 250, SWIM_RIGHT, false},
      {100, 250, SWIM_LEFT, 103, 250, SWIM_RIGHT, true},
      {500, 250, SWIM_RIGHT, 497, 250, SWIM_LEFT, true},
      {290, 100, SWIM_LEFT, 290, 103, SWIM_LEFT, false},  // down, still facing left
      {310, 500, SWIM_RIGHT, 310, 497, SWIM_RIGHT, false},
      {200, 200, SWIM_LEFT, 203, 200, SWIM_RIGHT, true},    // a tie goes across
      {300, 300, SWIM_RIGHT, 303, 300, SWIM_RIGHT, false},  // on the hero: right
  };
  for (const Case& c : cases) {
    place(300, 300, ABOVE);  // it chases the bird too, without catching it
    sprite_set_pos(&hunter, c.x, c.y);
    hunter.curr_animation = c.animation;
    // A non-zero index shows whether the animation was restarted, and a zero counter keeps the
    // index from advancing by itself in this one frame.
    hunter.anim_index = 5;
    hunter.anim_counter = 0;
    frames(1);
    EXPECT_EQ(hunter.x, c.want_x) << "hunter from " << c.x << ", " << c.y;
    EXPECT_EQ(hunter.y, c.want_y) << "hunter from " << c.x << ", " << c.y;
    EXPECT_EQ(hunter.curr_animation, c.want_animation) << "hunter from " << c.x << ", " << c.y;
    EXPECT_EQ(hunter.anim_index, c.rewound ? 0 : 5) << "hunter from " << c.x << ", " << c.y;
    EXPECT_EQ(lost, 0);
  }
}

TEST_F(Level5Test, ThePatrollerSwimsToAndFroTurningWithoutRewinding) {
  place(300, 0, ABOVE);
  sprite_set_pos(&patroller, 250, 288);
  int32_t lowest = patroller.x, highest = patroller.x;
  // 200 frames are enough for both ends: 28 steps from 250 to -2, 65 steps to 583 and 65 back make
  // 158.
  for (int i = 0; i < 200; ++i) {
    frames(1);
    lowest = std::min(lowest, patroller.x);
    highest = std::max(highest, patroller.x);
    ASSERT_EQ(patroller.y, 288);
  }
  EXPECT_EQ(lowest, -2);
  EXPECT_EQ(highest, 583);

  // One step takes it to -2, where it turns. Unlike the hunter it keeps its index, so the new
  // animation goes on from the same position.
  sprite_set_pos(&patroller, 7, 288);
  patroller.curr_animation = SWIM_LEFT;
  patroller.anim_index = 5;
  patroller.anim_counter = 0;
  frames(1);
  EXPECT_EQ(patroller.x, -2);
  EXPECT_EQ(patroller.curr_animation, SWIM_RIGHT);
  EXPECT_EQ(patroller.anim_index, 5);
}

TEST_F(Level5Test, TheHunterEatsThePatrollerOnlyWhileTheHeroIsUnderWater) {
  // The hunter steps right to (103, 200): its mouth at (125, 216). The patroller swims 9 left.
  struct Case {
    int32_t picture, patroller_x, patroller_y;
    bool eaten;
  } cases[] = {
      {UNDER, 62, 200, true},   {UNDER, 61, 200, false}, {UNDER, 124, 200, true},
      {UNDER, 125, 200, false}, {UNDER, 90, 169, true},  {UNDER, 90, 168, false},
      {UNDER, 90, 215, true},   {UNDER, 90, 216, false}, {ABOVE, 62, 200, false},
  };
  // The mouth at (125, 216) must be strictly inside the patroller's 64 by 48 box. At x 62 the box
  // ends at 126 and it is eaten, at 61 it ends at 125 and it is not; likewise y 169 reaches 217
  // and 168 only 216.
  for (const Case& c : cases) {
    place(320, 200, c.picture);
    sprite_set_pos(&hunter, 100, 200);
    // The 9 added here cancels the patroller's step to the left, so the table can give its
    // position at the moment of the test.
    sprite_set_pos(&patroller, c.patroller_x + 9, c.patroller_y);
    patroller.curr_animation = SWIM_LEFT;
    frames(1);
    ASSERT_EQ(hunter.x, 103);
    ASSERT_EQ(patroller.x, c.patroller_x);
    EXPECT_EQ(goal2_taken, c.eaten) << "patroller at " << c.patroller_x << ", " << c.patroller_y;
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(won, 0);
  }

  // Eaten, it swims on unseen.
  place(400, 100, UNDER);
  goal2_taken = 1;
  sprite_set_pos(&hunter, 100, 400);
  sprite_set_pos(&patroller, 259, 300);
  frames(1);
  EXPECT_EQ(patroller.x, 250);
  EXPECT_TRUE(only_backdrop(250, 300, 64, 48));
  EXPECT_TRUE(shows(hunter));
}

TEST_F(Level5Test, UnderWaterTheFishAreShownAndTheWaitingMarkerIsNot) {
  place(400, 100, UNDER);
  // Under water a waiting marker is not drawn, yet it can still be taken there, as the first row
  // of the marker table shows.
  sprite_set_pos(&markers, 239, 182);
  sprite_set_pos(&hunter, 100, 300);
  sprite_set_pos(&patroller, 259, 400);
  frames(1);
  EXPECT_TRUE(shows(marlo_sprite));
  EXPECT_TRUE(shows_file(fish_file(hunter), hunter.x, hunter.y));
  EXPECT_TRUE(shows_file(fish_file(patroller), patroller.x, patroller.y));
  EXPECT_TRUE(only_backdrop(239, 182, 64, 48));

  sprite_set_animation(&hunter, SWIM_LEFT);  // its left-facing pictures too
  hunter.anim_counter = 1;                   // steps on in the next frame
  // From here the hero at (400, 100) is 100 across but 200 up, so the hunter moves vertically and
  // the animation set above is neither turned nor rewound.
  sprite_set_pos(&hunter, 500, 300);         // and swims up, still facing left
  frames(1);
  EXPECT_EQ(hunter.curr_frame, 8);
  EXPECT_TRUE(shows_file("images\\EMarlo\\emarlol02.bmp", hunter.x, hunter.y));

  place(400, 100, ABOVE);
  sprite_set_pos(&hunter, 100, 300);
  sprite_set_pos(&patroller, 259, 400);
  frames(1);
  EXPECT_TRUE(shows(wren_sprite));
  EXPECT_TRUE(only_backdrop(hunter.x, hunter.y, 64, 48));
  EXPECT_TRUE(only_backdrop(patroller.x, patroller.y, 64, 48));
}

TEST_F(Level5Test, TheWormIsShownOnTheHookWhileItFishes) {
  place(400, 100, UNDER);
  set_hook(DESCENDING, 150);
  sprite_set_pos(&hunter, 500, 300);
  frames(1);
  EXPECT_EQ(hook.y, 153);
  EXPECT_EQ(worm.y, 195) << "hung before the hook moved";
  EXPECT_TRUE(shows_file(worm_file(), worm.x, 195));
  EXPECT_TRUE(shows(markers));
  Sprite hook_top = hook;  // the part above the worm
  // The worm covers the lower part of the hook, so only the top 195 - 153 = 42 rows can be
  // compared. The height is changed on a copy, which leaves the game's hook as it was.
  hook_top.height = worm.y - hook.y;
  EXPECT_TRUE(shows(hook_top));
}

TEST_F(Level5Test, PausedPlayIsFrozenButShownAndStillWrapsAndLeaves) {
  place(400, 100, UNDER);
  set_hook(DESCENDING, 150);
  sprite_set_pos(&hunter, 100, 300);
  frames(1);
  key_up_message('P');
  ASSERT_EQ(paused, 1);
  // These must be copies: references would follow the sprites and the comparisons below could
  // never fail.
  const Sprite hook_was = hook, hunter_was = hunter, patroller_was = patroller;
  const int32_t marker_frame = markers.curr_frame, worm_frame = worm.curr_frame;
  for (int i = 0; i < 3; ++i) frame_holding({VK_LEFT});
  EXPECT_EQ(hook.y, hook_was.y);
  EXPECT_EQ(hook_state(), DESCENDING);
  EXPECT_EQ(hunter.x, hunter_was.x);
  EXPECT_EQ(hunter.curr_frame, hunter_was.curr_frame);
  EXPECT_EQ(patroller.x, patroller_was.x);
  EXPECT_EQ(markers.curr_frame, marker_frame);
  EXPECT_EQ(worm.curr_frame, worm_frame);
  EXPECT_EQ(player_x, 400);
  // In the last running frame the worm was hung before the hook moved, 3 pixels too high. A paused
  // frame hangs it again on the hook that now stands still, so the gap closes to exactly 45.
  EXPECT_EQ(worm.y, hook.y + 45) << "the worm hangs on the hook as it stands";
  EXPECT_TRUE(shows(worm));
  EXPECT_TRUE(shows(hunter));
  EXPECT_TRUE(shows(marlo_sprite));

  // Crossing the water line is not part of the frozen movement. At -50 the hero comes out above at
  // 480, and 480 sends it down to -50 again, so a paused hero on the line changes sides every
  // frame.
  player_y = -50;  // as in the frame after a dive
  frames(1);
  EXPECT_EQ(player_y, 480);
  EXPECT_EQ(backdrop.curr_frame, ABOVE);
  frames(1);
  EXPECT_EQ(player_y, -50);
  EXPECT_EQ(backdrop.curr_frame, UNDER);

  frame_holding({'Q'});
  EXPECT_EQ(game_state, STATE_TITLE);
}

TEST_F(Level5Test, TheWaterLineAndTheScreenEdges) {
  // The last two rows fix the order of the edge rules, of which only one acts in a frame. At (640,
  // 480) the dive comes first and x stays 640; at (640, -3) the side wrap comes first and y stays
  // -3 instead of being held at 0.
  struct Case {
    int32_t picture, x, y, dir, want_picture, want_x, want_y;
  } cases[] = {
      {ABOVE, 300, 474, DIR_DOWN, UNDER, 300, -50},  // the bird dives in
      {UNDER, 300, -44, DIR_UP, ABOVE, 300, 480},    // the fish flies out
      {ABOVE, 300, 6, DIR_UP, ABOVE, 300, 0},        // the sky's top
      {ABOVE, 300, 426, DIR_DOWN, ABOVE, 300, 432},  // no floor above the water
      {UNDER, 300, 426, DIR_DOWN, UNDER, 300, 432},  // the bottom
      {UNDER, 300, 0, DIR_UP, UNDER, 300, -6},       // no ceiling under it
      {ABOVE, 636, 100, DIR_RIGHT, ABOVE, -65, 100}, {UNDER, -59, 100, DIR_LEFT, UNDER, 640, 100},
      {ABOVE, 640, 480, DIR_NONE, UNDER, 640, -50},  // the dive before the wrap
      {ABOVE, 640, -3, DIR_NONE, ABOVE, -65, -3},    // the wrap, so no clamp
  };
  for (const Case& c : cases) {
    place(c.x, c.y, c.picture);
    player_dir = c.dir;
    frames(1);
    EXPECT_EQ(backdrop.curr_frame, c.want_picture) << "from " << c.x << ", " << c.y;
    EXPECT_EQ(player_x, c.want_x) << "from " << c.x << ", " << c.y;
    EXPECT_EQ(player_y, c.want_y) << "from " << c.x << ", " << c.y;
    EXPECT_EQ(lost, 0);
  }
}

TEST_F(Level5Test, CtrlStopsTheHero) {
  place(300, 100, ABOVE);
  frame_holding({VK_DOWN});
  EXPECT_EQ(player_y, 106);
  // Ctrl wins over an arrow held in the same frame, so the hero neither moves nor keeps its
  // direction.
  frame_holding({VK_DOWN, VK_CONTROL});
  EXPECT_EQ(player_y, 106);
  EXPECT_EQ(player_dir, DIR_NONE);
}

TEST_F(Level5Test, TheLevelGoesOnWithoutTheSpritesItCouldNotCreate) {
  script_fail_surfaces_after(1);  // the hook gets its one frame, nothing after it does
  level5_setup();
  // Failing is switched off before the first ASSERT, which could leave the test early, and before
  // the title has to build its pictures.
  script_fail_surfaces_after(-1);
  ASSERT_NE(hook.frames[0], nullptr);
  for (const Sprite* s : {&worm, &hunter, &patroller}) {
    EXPECT_EQ(s->frames[0], nullptr);
    EXPECT_EQ(s->animations[0], nullptr);
  }
  place(400, 100, UNDER);
  set_hook(DESCENDING, 150);
  sprite_set_pos(&hunter, 100, 300);
  sprite_set_pos(&patroller, 259, 400);
  // game_frame() is called directly here to check its return value while three of the sprites are
  // empty.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game_frame(), 1);
  EXPECT_EQ(worm.curr_frame, 0) << "an empty worm is not animated";
  EXPECT_TRUE(shows(hook));
  EXPECT_TRUE(shows(marlo_sprite));
  EXPECT_TRUE(only_backdrop(hunter.x, hunter.y, 64, 48));
  EXPECT_TRUE(only_backdrop(patroller.x, patroller.y, 64, 48));
  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_TITLE);
  frames(1);
  EXPECT_TRUE(shows(wren_sprite));
}

TEST_F(Level5Test, TheMarkerShowsOverTheHookAndThePatrollerOverTheHunter) {
  // From (200, 300) the hunter is 200 pixels from this hero on both axes, and the tie sends it
  // across.
  place(400, 100, UNDER);
  set_hook(DESCENDING, 380);             // down to 383, over the marker on the bottom, the worm too
  sprite_set_pos(&hunter, 200, 300);     // steps right to (203, 300)
  // The hunter's mouth ends at x 225, left of the patroller's edge at 233, so nothing is eaten
  // although the pictures overlap from 233 to 267. That overlap is what makes the drawing order
  // visible.
  sprite_set_pos(&patroller, 242, 300);  // swims left to (233, 300): overlapped, not eaten
  patroller.curr_animation = SWIM_LEFT;
  frames(1);
  ASSERT_EQ(hook.y, 383);
  ASSERT_EQ(hunter.x, 203);
  ASSERT_EQ(patroller.x, 233);
  ASSERT_EQ(lost + goal2_taken, 0);
  EXPECT_TRUE(shows(markers));
  EXPECT_TRUE(shows(patroller));
}
