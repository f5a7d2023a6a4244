/*
 * Checks Level 2, where eight worms wander over two pictures, one above the water and one under
 * it; even-numbered worms are taken and odd-numbered ones catch the hero. The wanderer tables hold
 * where each worm is and heads, while two sprites supply the pictures drawn there. Frames seed
 * their random draws from the clock's second, so a test picks its turns by searching for a second
 * with the right odd and even draws. SetUp chooses one without turns, enter_level2 wins Level 1,
 * and the tests then place hero and worms by hand.
 */
#include <initializer_list>
#include <string>

#include "game/random.h"
#include "game_fixture.h"

namespace {
// In Level 1 the first of these slots holds the bear, so the names fit only once Level 2 has been
// set up. Each sprite serves several worms.
Sprite& good_worm = actors[0];
Sprite& evil_worm = actors[1];

constexpr int32_t ABOVE = PICTURE_LEVEL2_ABOVE;
constexpr int32_t UNDER = PICTURE_LEVEL2_UNDER;
constexpr int32_t DOWN = 3;  // step_and_wrap's codes: 0 right, 1 left, 2 up, 3 down
// Indexed by the codes above: code 3 gives (0, 1), one pixel down.
constexpr int32_t STEP_DX[] = {1, -1, 0, 0};
constexpr int32_t STEP_DY[] = {0, 0, -1, 1};
// Just the place where the search for a second begins; no test depends on this value itself.
constexpr int64_t FIRST_SECOND = 1700000000;

// Whether the first draws after seeding with this second come up odd or even as listed.
bool draws_follow(int64_t second, std::initializer_list<bool> odd) {
  // This reseeds the game's own generator and leaves it partly drawn, so a caller must not count
  // on its state afterwards.
  game_srand(static_cast<uint32_t>(second));
  for (bool o : odd) {
    if ((game_rand() % 2 == 1) != o) return false;
  }
  return true;
}

int64_t second_where(std::initializer_list<bool> odd) {
  // Six even draws come up about once in 64 seconds if odd and even are equally likely, so the
  // range leaves ample room for the lists used here.
  for (int64_t s = FIRST_SECOND; s < FIRST_SECOND + 100000; ++s) {
    if (draws_follow(s, odd)) return s;
  }
  // A fatal ASSERT cannot be used in a function that returns a value. This marks the test as
  // failed and lets it run on with a usable second.
  ADD_FAILURE() << "no second gives these draws";
  return FIRST_SECOND;
}

int32_t first_draw(int64_t second) {
  game_srand(static_cast<uint32_t>(second));
  return game_rand();
}

// A second in which no worm turns: every coin of the frame comes up even.
int64_t calm_second() { return second_where({false, false, false, false, false, false}); }

// Lets shows() look for a sprite's current picture at another place without moving the sprite
// itself, as one sprite is drawn for several worms.
Sprite at(const Sprite& s, int32_t x, int32_t y) {
  Sprite copy = s;
  copy.x = x;
  copy.y = y;
  return copy;
}

// The worm sprite's frames 0 to 6 are the evil worm's pictures 1 to 7, frames 7 to 13 the good
// worm's.
std::string worm_file(const Sprite& s) {
  const int32_t f = s.curr_frame;
  // Frame 0 is evil01, frame 6 evil07, frame 7 good01 and frame 13 good07.
  return numbered(f < 7 ? "images\\worm\\evil0%i.bmp" : "images\\worm\\good0%i.bmp", f % 7 + 1);
}

// True when the sprite holds no surface, whether loading failed or the sprite was deleted.
bool empty(const Sprite& s) {
  for (const Surface* f : s.frames) {
    if (f) return false;
  }
  return true;
}

// Every worm far from where these tests put the hero, moving down.
void park_worms() {
  for (int i = 0; i < WANDERER_COUNT; ++i) {
    wanderer_x[i] = 500;
    wanderer_y[i] = 300;
    wanderer_dir[i] = DOWN;
  }
}

// Worm i will stand at (x, y) after its step in the next frame.
void put_worm(int i, int32_t x, int32_t y) {
  wanderer_x[i] = x;
  // One pixel short, because the step down comes before the touch test. This needs a second
  // without turns: a turned worm takes its step along the new heading.
  wanderer_y[i] = y - 1;
  wanderer_dir[i] = DOWN;
}

void stand(int32_t picture, int32_t hero_x, int32_t hero_y) {
  // The goal flags are left as they are, so a test that depends on them sets them itself. With no
  // heading the hero stays where it is put.
  backdrop.curr_frame = picture;
  paused = lost = won = 0;
  player_x = hero_x;
  player_y = hero_y;
  player_dir = DIR_NONE;
}
}  // namespace

class Level2Test : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    start_game();
    // Frames seed from this second, so no worm turns until a test sets another time.
    script_set_time(calm_second());
  }

  // Wins Level 1 with the hero last heading this way and leaves it with F2, as a player would.
  static void enter_level2(int32_t heading = DIR_NONE) {
    // The first marker is given and the hero stands on the second, so one frame wins. F2 during
    // play would lead to the title, hence the check of won before it is pressed. A failed ASSERT
    // here leaves this helper but not the test that called it.
    goal1_taken = 1;
    place(518, 390, 300, 250);
    player_dir = heading;
    frames(1);
    ASSERT_EQ(won, 1);
    frame_holding({VK_F2});
    ASSERT_EQ(game_state, STATE_LEVEL2);
  }
};

TEST_F(Level2Test, TheSetUpReplacesTheBearWithTheWormsAboveTheWater) {
  // Entering Level 2 replaces the level sound, so the old size has to be read first. The sizes are
  // what tells the two sounds apart.
  const int32_t level1_sound_size = sound_table[level_sound].size;
  enter_level2(DIR_RIGHT);
  EXPECT_EQ(backdrop.curr_frame, ABOVE);
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 216);
  EXPECT_EQ(player_dir, DIR_RIGHT) << "Level 1's last heading is kept";
  EXPECT_EQ(paused, 0);
  EXPECT_EQ(won, 0);
  EXPECT_EQ(advance_requested, 0);
  EXPECT_EQ(goal1_taken, 0);
  EXPECT_EQ(goal2_taken, 0);
  EXPECT_EQ(wanderer_x, (WandererTable{0, 0, 576, 576, 0, 0, 576, 576}));
  EXPECT_EQ(wanderer_y, (WandererTable{0, 432, 0, 432, 0, 432, 0, 432}));

  EXPECT_EQ(good_worm.width, 64);
  EXPECT_EQ(good_worm.height, 48);
  EXPECT_EQ(good_worm.frame_count, 14);
  EXPECT_EQ(good_worm.attributes & SPRITE_CLONE, 0u);
  EXPECT_NE(evil_worm.attributes & SPRITE_CLONE, 0u);
  EXPECT_EQ(evil_worm.frames[13], good_worm.frames[13]) << "the clone shares the frames";
  EXPECT_EQ(good_worm.curr_animation, 1);
  EXPECT_EQ(evil_worm.curr_animation, 0);

  // A second copy of the expected sound is loaded just to compare sizes, and is deleted again
  // below.
  const int32_t beat2 = sound_load_wav("SOUNDS\\beatL2.wav", 0xE0);
  ASSERT_GE(beat2, 0);
  ASSERT_GE(level_sound, 0);
  EXPECT_NE(sound_table[beat2].size, level1_sound_size);
  EXPECT_EQ(sound_table[level_sound].size, sound_table[beat2].size);
  EXPECT_EQ(plays_of(level_sound), 0u);
  sound_delete(beat2);

  frames(1);
  EXPECT_EQ(player_x, 294) << "the hero moves on at once";
  EXPECT_EQ(hero, &wren_sprite);
  EXPECT_TRUE(shows(wren_sprite));
  // Every worm has moved one pixel down.
  EXPECT_TRUE(shows(at(good_worm, 0, 1)));
  EXPECT_TRUE(shows(at(good_worm, 576, 1)));
  EXPECT_TRUE(shows(at(evil_worm, 0, 433)));
  EXPECT_TRUE(shows(at(evil_worm, 576, 433)));
  // The first frame change, on the second frame, shows each sequence's second entry; from then
  // on the good worms run through the good worm's seven pictures and back and the evil ones
  // through the evil worm's, two frames each, each where its worm stands.
  for (int n = 2; n <= 26; ++n) {
    frames(1);
    const int picture = cycle_picture(n / 2);
    for (int i : {0, 2}) {
      EXPECT_TRUE(
          shows_file(numbered("images\\worm\\good0%i.bmp", picture), wanderer_x[i], wanderer_y[i]))
          << "worm " << i << ", frame " << n;
    }
    for (int i : {1, 3}) {
      EXPECT_TRUE(
          shows_file(numbered("images\\worm\\evil0%i.bmp", picture), wanderer_x[i], wanderer_y[i]))
          << "worm " << i << ", frame " << n;
    }
  }

  // Level 2 has no stop key: Ctrl leaves the hero travelling.
  const int32_t x = player_x;
  frame_holding({VK_CONTROL});
  EXPECT_EQ(player_dir, DIR_RIGHT);
  EXPECT_EQ(player_x, x + 6);
}

TEST_F(Level2Test, TheCoinsOfAFrameDecideWhichWormsTurnAndAllTurnToTheFirstDraw) {
  enter_level2();
  // The frame reseeds by the second before every coin that follows a turn, so the coins are the
  // first few draws after seeding, and the chain of odd and even decides who turns.
  struct Case {
    std::initializer_list<bool> odd_draws;
    bool turns[WANDERER_COUNT];
  } cases[] = {
      {{true, true}, {1, 1, 1, 1, 1, 1, 1, 1}},
      {{true, false, true}, {1, 1, 0, 0, 1, 0, 1, 0}},
      {{false, true}, {0, 0, 1, 1, 1, 1, 1, 1}},
      {{false, false, true}, {0, 0, 0, 0, 1, 0, 1, 0}},
      {{false, false, false, false, false, false}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  // Worms 0 and 1 share the first coin, 2 and 3 the second, and 4 to 7 have one each. Take odd,
  // even, odd: draw 1 turns 0 and 1. A turn reseeds and spends draw 1 on the heading, so the next
  // coin is draw 2, even, and 2 and 3 keep on. Draw 3 turns worm 4. After that reseed worm 5 gets
  // draw 2 and stays, worm 6 gets draw 3 and turns, and worm 7 gets draw 2 and stays.
  int case_number = 0;
  for (const Case& c : cases) {
    ++case_number;
    const int64_t second = second_where(c.odd_draws);
    const int32_t turned_to = first_draw(second) % 4;
    // Two codes further on, so it differs from the drawn heading and a turn can be told from none:
    // a draw giving 3 leaves 1 as the kept heading.
    const int32_t kept = (turned_to + 2) % 4;
    script_set_time(second);
    for (int repeat = 0; repeat < 2; ++repeat) {  // a second frame in the same second repeats it
      wanderers_reset();
      wanderer_dir.fill(kept);
      game_srand(12345);  // what was drawn before the frame does not matter
      stand(ABOVE, 288, 216);
      frames(1);
      for (int i = 0; i < WANDERER_COUNT; ++i) {
        const int32_t want = c.turns[i] ? turned_to : kept;
        EXPECT_EQ(wanderer_dir[i], want) << "case " << case_number << ", worm " << i;
        // The start corner follows from the index: i % 4 below 2 is the left side and an odd i the
        // bottom, so worm 6 starts at (576, 0). A turned worm already moves along its new heading
        // in the same frame.
        EXPECT_EQ(wanderer_x[i], (i % 4 < 2 ? 0 : 576) + STEP_DX[want]) << "worm " << i;
        EXPECT_EQ(wanderer_y[i], (i % 2 ? 432 : 0) + STEP_DY[want]) << "worm " << i;
      }
    }
  }
}

TEST_F(Level2Test, UnturnedWormsCrawlDownAndWrapOnTheirOwnPicture) {
  enter_level2();
  // 48 steps of one pixel bring the bottom worms from 432 to 480, the limit, where they are set to
  // -50 within the same frame. The top ones just reach 48.
  frames(48);
  EXPECT_EQ(game_state, STATE_LEVEL2);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(wanderer_y, (WandererTable{48, -50, 48, -50, 48, -50, 48, -50}))
      << "the bottom worms come back in at the top; the worms under the water move too";
  EXPECT_EQ(wanderer_x, (WandererTable{0, 0, 576, 576, 0, 0, 576, 576}));
  frames(1);
  EXPECT_EQ(wanderer_y[1], -49);
}

// Worms 0 to 3 belong to the picture above the water and 4 to 7 to the one under it. Worms 0, 2, 4
// and 6 set goals 1 to 4 in that order, and the odd ones catch.
TEST_F(Level2Test, OnlyTheShownPicturesWormsTouchTheHeroWhereTheyStandAfterTheirStep) {
  enter_level2();
  // Each worm stands at (100, 100) when it is tested.
  struct Case {
    int32_t picture;
    int worm;
    int32_t hero_x, hero_y;
    int goal;  // 1 to 4, 0 for none
    bool caught;
  } cases[] = {
      {ABOVE, 0, 124, 100, 1, false}, {ABOVE, 0, 144, 100, 0, false},
      {ABOVE, 2, 77, 142, 2, false},  {ABOVE, 2, 77, 143, 0, false},
      {ABOVE, 1, 100, 73, 0, true},   {ABOVE, 1, 100, 72, 0, false},
      {ABOVE, 3, 76, 100, 0, false},  {ABOVE, 3, 143, 100, 0, true},
      {ABOVE, 4, 100, 100, 0, false}, {ABOVE, 5, 100, 100, 0, false},
      {ABOVE, 6, 100, 100, 0, false}, {ABOVE, 7, 100, 100, 0, false},
      {UNDER, 4, 100, 100, 3, false}, {UNDER, 6, 100, 100, 4, false},
      {UNDER, 5, 100, 100, 0, true},  {UNDER, 7, 100, 142, 0, true},
      {UNDER, 7, 100, 143, 0, false}, {UNDER, 0, 100, 100, 0, false},
      {UNDER, 1, 100, 100, 0, false}, {UNDER, 3, 100, 100, 0, false},
  };
  // Taken together, the cases put a worm's reach at hero x 77 to 143 and y 73 to 142 for a worm at
  // (100, 100), which is narrower than the bear's.
  for (const Case& c : cases) {
    // Parking moves all eight worms, so it has to come before the one under test is placed.
    park_worms();
    put_worm(c.worm, 100, 100);
    stand(c.picture, c.hero_x, c.hero_y);
    goal1_taken = goal2_taken = goal3_taken = goal4_taken = 0;
    frames(1);
    const uint8_t goals[] = {goal1_taken, goal2_taken, goal3_taken, goal4_taken};
    for (int g = 0; g < 4; ++g) {
      EXPECT_EQ(goals[g], c.goal == g + 1 ? 1 : 0) << "goal " << g + 1 << ", worm " << c.worm
                                                   << ", hero at " << c.hero_x << ", " << c.hero_y;
    }
    EXPECT_EQ(lost, c.caught) << "worm " << c.worm << ", hero at " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(paused, c.caught);
    EXPECT_EQ(backdrop.curr_frame, c.caught ? PICTURE_LOSE : c.picture);
  }
}

TEST_F(Level2Test, EachPictureShowsItsEvilWormsAndUntakenGoodWormsOverTheHero) {
  enter_level2();
  struct Case {
    int32_t picture;
    int taken_worm;
    uint8_t* taken;
    int shown_good, evil_a, evil_b;
    int other[4];
  } cases[] = {
      {ABOVE, 0, &goal1_taken, 2, 1, 3, {4, 5, 6, 7}},
      {UNDER, 6, &goal4_taken, 4, 5, 7, {0, 1, 2, 3}},
  };
  // Neighbours in a row are 100 pixels apart and a worm is 64 wide, so no two pictures overlap and
  // each spot can be checked alone.
  const int32_t spot_x[WANDERER_COUNT] = {20, 120, 220, 320, 420, 520, 20, 120};
  const int32_t spot_y[WANDERER_COUNT] = {40, 40, 40, 40, 40, 40, 300, 300};
  for (const Case& c : cases) {
    for (int i = 0; i < WANDERER_COUNT; ++i) put_worm(i, spot_x[i], spot_y[i]);
    goal1_taken = goal2_taken = goal3_taken = goal4_taken = 0;
    *c.taken = 1;
    // The hero overlaps the shown good worm's picture without touching it.
    stand(c.picture, spot_x[c.shown_good] + 50, spot_y[c.shown_good]);
    // The hero stands 50 to the right of the worm, past the touch limit of 43 but inside the
    // 64-pixel picture. A hero drawn last would cover part of the worm and fail the next check.
    frames(1);
    ASSERT_EQ(lost, 0);
    EXPECT_TRUE(shows_file(worm_file(good_worm), spot_x[c.shown_good], spot_y[c.shown_good]));
    EXPECT_TRUE(shows_file(worm_file(evil_worm), spot_x[c.evil_a], spot_y[c.evil_a]));
    EXPECT_TRUE(shows_file(worm_file(evil_worm), spot_x[c.evil_b], spot_y[c.evil_b]));
    EXPECT_TRUE(only_backdrop(spot_x[c.taken_worm], spot_y[c.taken_worm], 64, 48))
        << "a taken good worm is not drawn";
    // The worm was put one pixel higher, so standing on its spot means that it took its step.
    EXPECT_EQ(wanderer_y[c.taken_worm], spot_y[c.taken_worm]) << "but it still wanders";
    for (int i : c.other) {
      EXPECT_TRUE(only_backdrop(spot_x[i], spot_y[i], 64, 48))
          << "worm " << i << " is on the other picture";
    }
  }
}

TEST_F(Level2Test, TheFourthGoodWormWinsOnceAndLeadsToLevel3EvenWhenCaughtInTheSameFrame) {
  enter_level2();
  uint8_t* const flags[] = {&goal1_taken, &goal2_taken, &goal3_taken, &goal4_taken};
  // Each flag is left out once, so no single good worm can be missing from the test for a win.
  for (uint8_t* missing : flags) {
    for (uint8_t* f : flags) *f = f == missing ? 0 : 1;
    park_worms();
    stand(ABOVE, 288, 216);
    frames(1);
    EXPECT_EQ(won, 0) << "three good worms do not win";
  }
  struct Case {
    bool also_caught;
    int32_t leave_key;  // 0: a key-down message, else held for one frame
  } cases[] = {{false, 0}, {true, VK_F2}};
  for (const Case& c : cases) {
    // The first case ends in Level 3, so the second goes back through the title and a new game to
    // reach Level 2 again.
    if (game_state != STATE_LEVEL2) {
      frame_holding({VK_F2});
      ASSERT_EQ(game_state, STATE_TITLE);
      start_game();
      enter_level2();
    }
    // The goal still open belongs to worm 6, which can be touched only under the water.
    goal1_taken = goal2_taken = goal3_taken = 1;
    park_worms();
    put_worm(6, 100, 100);
    // Ten pixels from the hero is within reach, so both worms touch it in the same frame.
    if (c.also_caught) put_worm(7, 110, 100);
    stand(UNDER, 100, 100);
    frames(1);
    EXPECT_EQ(goal4_taken, 1);
    EXPECT_EQ(won, 1);
    EXPECT_EQ(lost, c.also_caught);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(backdrop.curr_frame, PICTURE_WIN);
    EXPECT_EQ(plays_of(level_sound), 1u);
    EXPECT_EQ(looped_plays_of(level_sound), 0u);
    // Further frames with no key would play the sound again or leave the level if the win were
    // handled more than once.
    frames(4);
    EXPECT_TRUE(only_backdrop(0, 0, 640, 480));
    EXPECT_EQ(plays_of(level_sound), 1u) << "the win sound plays once";
    EXPECT_EQ(game_state, STATE_LEVEL2) << "the win screen waits for a key";
    if (c.leave_key) {
      frame_holding({c.leave_key});
    } else {
      key_down_message('A');
      frames(1);
    }
    EXPECT_EQ(game_state, STATE_LEVEL3);
  }
}

TEST_F(Level2Test, WormsTakenInALostGameAreThereAgainInTheNext) {
  enter_level2();
  park_worms();
  put_worm(4, 100, 100);  // both good worms under the water, and an evil one in the same frame
  put_worm(6, 100, 100);
  put_worm(5, 100, 100);
  stand(UNDER, 100, 100);
  // The catch by worm 5 does not keep worms 4 and 6 from being taken in the same frame.
  frames(1);
  ASSERT_EQ(goal3_taken, 1);
  ASSERT_EQ(goal4_taken, 1);
  ASSERT_EQ(lost, 1);
  key_down_message('X');
  frames(1);
  ASSERT_EQ(game_state, STATE_TITLE);
  start_game();
  enter_level2();
  park_worms();
  put_worm(4, 100, 100);
  put_worm(6, 300, 100);
  // The hero stands 200 below the worms' row, out of reach, so a goal flag found set could only be
  // left over from the lost game.
  stand(UNDER, 100, 300);
  frames(1);
  EXPECT_EQ(goal3_taken, 0);
  EXPECT_EQ(goal4_taken, 0);
  EXPECT_TRUE(shows_file(worm_file(good_worm), 100, 100));
  EXPECT_TRUE(shows_file(worm_file(good_worm), 300, 100));
}

TEST_F(Level2Test, CaughtShowsOnlyTheLosePictureAndAnyKeyLeavesForTheTitle) {
  enter_level2();
  park_worms();
  put_worm(1, 100, 100);
  stand(ABOVE, 100, 100);
  frames(1);
  ASSERT_EQ(lost, 1);
  const WandererTable x = wanderer_x, y = wanderer_y;
  frame_holding({VK_RIGHT});
  frames(2);
  EXPECT_TRUE(only_backdrop(0, 0, 640, 480));
  EXPECT_EQ(player_x, 100);
  EXPECT_EQ(wanderer_x, x);
  EXPECT_EQ(wanderer_y, y);
  EXPECT_EQ(game_state, STATE_LEVEL2);
  key_down_message(VK_SPACE);
  frames(1);
  EXPECT_EQ(game_state, STATE_TITLE);
  // Leaving the level empties both sprites. The clone shares the good worm's frames, so pointers
  // kept in it would outlive the surfaces.
  EXPECT_TRUE(empty(good_worm));
  EXPECT_TRUE(empty(evil_worm));
  EXPECT_EQ(wanderer_y, y) << "the worms stay where they were until a new game";
  start_game();
  EXPECT_EQ(wanderer_y, (WandererTable{0, 432, 0, 432, 0, 432, 0, 432}));
}

TEST_F(Level2Test, TheTopAndBottomEdgesChangeThePictureAndTheSidesWrap) {
  enter_level2();
  struct Case {
    int32_t picture, x, y, dir;
    int32_t want_x, want_y, want_picture;
  } cases[] = {
      {ABOVE, 288, 474, DIR_DOWN, 288, -50, UNDER},
      {ABOVE, 288, -44, DIR_UP, 288, 480, UNDER},  // the top of the sky also leads under the water
      {UNDER, 288, -44, DIR_UP, 288, 480, ABOVE},
      {UNDER, 288, 474, DIR_DOWN, 288, -50, ABOVE},
      {ABOVE, 636, 216, DIR_RIGHT, -65, 216, ABOVE},
      {UNDER, -59, 216, DIR_LEFT, 640, 216, UNDER},
      {UNDER, 636, 474, DIR_DOWN, 636, -50, ABOVE},         // y before x
      {PICTURE_LOSE, 288, 474, DIR_DOWN, 288, -50, UNDER},  // any other picture leads under
  };
  // A vertical wrap swaps the picture: from y 474 above the water the step gives 480, y becomes
  // -50 and the picture is the one under the water. A sideways wrap keeps the picture.
  for (const Case& c : cases) {
    park_worms();
    stand(c.picture, c.x, c.y);
    player_dir = c.dir;
    frames(1);
    EXPECT_EQ(player_x, c.want_x) << "from " << c.x << ", " << c.y;
    EXPECT_EQ(player_y, c.want_y) << "from " << c.x << ", " << c.y;
    EXPECT_EQ(backdrop.curr_frame, c.want_picture) << "from " << c.x << ", " << c.y;
  }

  // Crossing down makes the hero Marlo from the next frame; moving sideways it crosses back and
  // forth on every frame.
  park_worms();
  stand(ABOVE, 288, 474);
  player_dir = DIR_DOWN;
  frames(1);
  // The hero is at y -50 on the under-water picture, and a sideways step leaves y on the limit.
  // The next frame therefore wraps it to 480 and swaps the picture back. The picture chooses the
  // hero here, not the height: -50 means Wren in Level 1 but Marlo now.
  player_dir = DIR_RIGHT;
  frames(1);
  EXPECT_EQ(hero, &marlo_sprite);
  EXPECT_EQ(player_y, 480);
  EXPECT_EQ(backdrop.curr_frame, ABOVE);
  frames(1);
  EXPECT_EQ(hero, &wren_sprite);
  EXPECT_EQ(player_y, -50);
  EXPECT_EQ(backdrop.curr_frame, UNDER);
  // One step down takes y from -50 to -44, off the limit, and the swapping ends.
  frame_holding({VK_DOWN});
  EXPECT_EQ(player_y, -44);
  EXPECT_EQ(backdrop.curr_frame, UNDER);
}

TEST_F(Level2Test, PausedPlayIsFrozenButDrawnAndTheEdgesStillChangeThePicture) {
  enter_level2();
  frames(3);
  key_up_message('P');
  ASSERT_EQ(paused, 1);
  const WandererTable x = wanderer_x, y = wanderer_y;
  const int32_t good_frame = good_worm.curr_frame, evil_frame = evil_worm.curr_frame;
  // A worm picture lasts two frames, so four are enough to show an animation that had not stopped.
  for (int i = 0; i < 4; ++i) frame_holding({VK_LEFT, VK_UP});
  EXPECT_EQ(wanderer_x, x);
  EXPECT_EQ(wanderer_y, y);
  EXPECT_EQ(good_worm.curr_frame, good_frame);
  EXPECT_EQ(evil_worm.curr_frame, evil_frame);
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 216);
  EXPECT_TRUE(shows(wren_sprite));
  EXPECT_TRUE(shows(at(good_worm, x[0], y[0])));
  EXPECT_TRUE(shows(at(evil_worm, x[3], y[3])));

  // Without a step y stays on the limit, so each paused frame wraps the hero and swaps the picture
  // with it.
  player_y = 480;
  frames(1);
  EXPECT_EQ(player_y, -50);
  EXPECT_EQ(backdrop.curr_frame, UNDER);
  frames(1);
  EXPECT_EQ(player_y, 480);
  EXPECT_EQ(backdrop.curr_frame, ABOVE);

  frame_holding({'Q'});
  EXPECT_EQ(game_state, STATE_TITLE);
}

TEST_F(Level2Test, WithoutAWormSpriteTheLevelGoesOnWithTheWormsUnseen) {
  goal1_taken = 1;
  place(518, 390, 300, 250);
  frames(1);
  ASSERT_EQ(won, 1);
  // Surfaces must start to fail after the win and before F2, because the worm sprites are loaded
  // in the frame that enters the level. That is why enter_level2 is not used here.
  script_fail_surfaces_after(0);
  frame_holding({VK_F2});
  ASSERT_EQ(game_state, STATE_LEVEL2);
  script_fail_surfaces_after(-1);
  EXPECT_TRUE(empty(good_worm));
  EXPECT_TRUE(empty(evil_worm));
  const int32_t good_frame = good_worm.curr_frame;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(game_frame(), 1);
  EXPECT_TRUE(shows(wren_sprite));
  // Worms 0 and 2 are in this strip at the top, while the hero at y 216 stands below it.
  EXPECT_TRUE(only_backdrop(0, 0, 640, 200));
  EXPECT_EQ(good_worm.curr_frame, good_frame) << "an empty worm is not animated";

  park_worms();
  put_worm(0, 100, 100);
  stand(ABOVE, 100, 100);
  frames(1);
  // Touching works from the wanderer tables and needs no picture.
  EXPECT_EQ(goal1_taken, 1) << "the worms are still there to touch";
  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_TITLE);
}
