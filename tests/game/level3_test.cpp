/*
 * Runs Level 3 a frame at a time and checks the game's globals and the drawn picture. A case
 * writes the hero, craft, worm and flag globals directly, advances with frames() or
 * frame_holding(), and reads the same globals back. Things move before they are tested, so a case
 * sets values one step short of where they matter. Worm turns come from the game's random
 * generator, which the helpers seed by search so that the next frame is known. fresh_case() goes
 * first in a case, as it parks the worms and clears the flags; placements follow it.
 */
#include <functional>
#include <string>
#include <vector>

#include "game/random.h"
#include "game_fixture.h"

namespace {
// These names alias slots of the global array, so they stay valid when a set-up fills the slots
// anew. Slots 2 to 5 are also the order in which the worms draw random numbers.
Sprite& plane = actors[0];
Sprite& submarine = actors[1];
Sprite& city_good = actors[2];
Sprite& water_good = actors[3];
Sprite& city_evil = actors[4];
Sprite& water_evil = actors[5];

constexpr int32_t CITY = PICTURE_LEVEL3_ABOVE;
constexpr int32_t WATER = PICTURE_LEVEL3_UNDER;
constexpr int HEADING = 0, HELD_FRAMES = 1, HELD = 2;  // the worms' int_vars
constexpr int32_t RIGHT = 0, UP = 2, DOWN = 3;         // step_and_wrap headings
// Animation numbers. A craft's animation is also its direction of travel, so setting it steers the
// craft.
constexpr int32_t CRAFT_LEFT = 0, CRAFT_RIGHT = 1;

// Both arrays have to be null throughout: a sprite that lost its pictures but kept an animation
// does not count as released.
bool empty(const Sprite& s) {
  for (const Surface* f : s.frames) {
    if (f) return false;
  }
  for (const int32_t* a : s.animations) {
    if (a) return false;
  }
  return true;
}

// Leaves the shared generator n draws further on, so a caller that then runs a frame must seed it
// again.
std::vector<int32_t> draws_after(uint32_t seed, int n) {
  game_srand(seed);
  std::vector<int32_t> d(n);
  for (int32_t& v : d) v = game_rand();
  return d;
}

// The first seed whose first n draws pass the test; the generator is left seeded with it.
uint32_t seed_where(int n, const std::function<bool(const std::vector<int32_t>&)>& wanted) {
  // The search has no upper limit, so a condition that no seed meets would keep the test running
  // for good.
  for (uint32_t seed = 1;; ++seed) {
    if (wanted(draws_after(seed, n))) {
      // The trial has used up n draws; the same seed goes in again to put the generator back
      // before the first one.
      game_srand(seed);
      return seed;
    }
  }
}

// A draw of 101 or 201 turns a worm, 100 or 102 does not.
bool turns(int32_t draw) { return draw % 100 == 1; }

// Seeds the generator so that no worm turns in the next frame.
void no_turns() {
  // Four draws are enough, since a worm that does not turn takes one and there are four worms.
  // This covers one frame; a test that runs more must allow for turns or call it again.
  seed_where(4, [](const std::vector<int32_t>& d) {
    for (int32_t v : d) {
      if (turns(v)) return false;
    }
    return true;
  });
}

// Also lets a held worm go.
void place_worm(Sprite& worm, int32_t x, int32_t y, int32_t heading = RIGHT) {
  sprite_set_pos(&worm, x, y);
  worm.int_vars[HEADING] = heading;
  // The count goes back with the flag, so that the next hold runs its full length.
  worm.int_vars[HELD] = worm.int_vars[HELD_FRAMES] = 0;
}

// The four worms well away from anything the hero does in these cases.
void park_worms() {
  for (Sprite* w : {&city_good, &water_good, &city_evil, &water_evil}) place_worm(*w, 560, 300, UP);
}

// The picture decides which craft, worms and marker can touch the hero. The heading is cleared, so
// a case that wants a moving hero sets player_dir after this call.
void stand(int32_t picture, int32_t x, int32_t y) {
  backdrop.curr_frame = picture;
  player_x = x;
  player_y = y;
  player_dir = DIR_NONE;
}

// A fresh case within one test: play running, nothing taken, worms away, no turns drawn.
void fresh_case() {
  // The crafts and the heroes' animations stay as the case before left them, so a case that
  // depends on them sets them itself. After a catch the lose picture is still up until stand()
  // replaces it.
  paused = lost = won = 0;
  goal1_taken = goal2_taken = 0;
  park_worms();
  no_turns();
}

// y is left alone, as the crafts keep to fixed heights, 50 for the plane and 360 for the
// submarine. x is the value before the step: a craft set to 291 facing right is at 300 when the
// frame tests it.
void set_craft(Sprite& craft, int32_t x, int32_t animation) {
  craft.x = x;
  sprite_set_animation(&craft, animation);
}

// Starts a sprite's run afresh: the animation's first picture shown and its count at 0.
void start_run(Sprite& s, int32_t animation, int32_t first_frame) {
  sprite_set_animation(&s, animation);
  s.curr_frame = first_frame;
  s.anim_counter = 0;
}

// Each craft holds its right-facing pictures 1 to 7 as frames 0 to 6 and its left-facing ones as
// frames 7 to 13; each worm its own seven pictures.
std::string craft_file(const Sprite& craft) {
  // Frame 9 is a left-facing picture, number 9 % 7 + 1 = 3; frame 6 is the last right-facing one,
  // number 7.
  const int32_t f = craft.curr_frame;
  const bool is_plane = &craft == &plane;
  const char* right = is_plane ? "images\\Plane\\planeR0%i.bmp" : "images\\Submarine\\subR0%i.bmp";
  const char* left = is_plane ? "images\\Plane\\planeL0%i.bmp" : "images\\Submarine\\subL0%i.bmp";
  return numbered(f < 7 ? right : left, f % 7 + 1);
}
// The water's worms share the city's pictures, so the name depends on good or evil alone. Files
// count from 1, frames from 0.
std::string worm_file(const Sprite& worm) {
  const bool good = &worm == &city_good || &worm == &water_good;
  return numbered(good ? "images\\worm\\good0%i.bmp" : "images\\worm\\evil0%i.bmp",
                  worm.curr_frame + 1);
}
}  // namespace

// Reaches Level 3 by way of Level 2's set-up, so that Level 3's set-up finds the actor slots
// already in use, as it does in play.
class Level3Test : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // A fatal failure in the base set-up returns from that function alone; without this check the
    // levels would be set up on a game that did not start.
    if (HasFatalFailure()) return;
    start_game();
    level2_setup();
    level3_setup();
  }
};

// The crafts start at opposite sides facing inwards: the plane at x 1, the submarine at 480, where
// its 160 pixels end at the right edge, 640.
TEST_F(Level3Test, TheLevelStartsWithTheHeroStandingInTheCity) {
  EXPECT_EQ(game_state, STATE_LEVEL3);
  EXPECT_EQ(backdrop.curr_frame, CITY);
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 216);
  EXPECT_EQ(player_dir, DIR_NONE);
  // Holds a reference and not a copy, because the slot number in the messages is the sprite's
  // distance from the start of actors.
  struct Want {
    const Sprite& s;
    int32_t x, y, width, height, animation;
  } wants[] = {
      {plane, 1, 50, 160, 56, CRAFT_RIGHT}, {submarine, 480, 360, 160, 120, CRAFT_LEFT},
      {city_good, 1, 1, 64, 48, 0},         {water_good, 1, 1, 64, 48, 0},
      {city_evil, 1, 1, 64, 48, 0},         {water_evil, 1, 1, 64, 48, 0},
  };
  for (const Want& w : wants) {
    const int slot = int(&w.s - actors);
    EXPECT_EQ(w.s.x, w.x) << "actor " << slot;
    EXPECT_EQ(w.s.y, w.y) << "actor " << slot;
    EXPECT_EQ(w.s.width, w.width) << "actor " << slot;
    EXPECT_EQ(w.s.height, w.height) << "actor " << slot;
    EXPECT_EQ(w.s.curr_animation, w.animation) << "actor " << slot;
    EXPECT_EQ(w.s.anim_speed, 5) << "actor " << slot;
    for (int v : {HEADING, HELD_FRAMES, HELD}) EXPECT_EQ(w.s.int_vars[v], 0) << "actor " << slot;
  }
  // The water's worms share the city's frames.
  EXPECT_TRUE(water_good.attributes & SPRITE_CLONE);
  EXPECT_EQ(water_good.frames[3], city_good.frames[3]);
  EXPECT_TRUE(water_evil.attributes & SPRITE_CLONE);
  EXPECT_EQ(water_evil.frames[6], city_evil.frames[6]);
  EXPECT_NE(city_good.frames[0], city_evil.frames[0]);
  EXPECT_FALSE(plane.attributes & SPRITE_CLONE);

  // The level sound is Level 3's own.
  const int32_t beat3 = sound_load_wav("SOUNDS\\beatL3.wav", 0xE0);
  // Both numbers index sound_table below, so a failed load must end the test here.
  ASSERT_GE(beat3, 0);
  ASSERT_GE(level_sound, 0);
  EXPECT_NE(level_sound, beat3);
  // A second load of a file takes a slot of its own, so the slots cannot be compared; equal sizes
  // stand for the same sound.
  EXPECT_EQ(sound_table[level_sound].size, sound_table[beat3].size);
  sound_delete(beat3);

  frames(1);
  EXPECT_EQ(hero, &wren_sprite);
  EXPECT_EQ(player_x, 288);
  EXPECT_EQ(player_y, 216);
  EXPECT_TRUE(shows(wren_sprite));
  EXPECT_TRUE(shows(plane));
}

// Entering the level from a game at Level 2.
class Level3EntryTest : public GameTest {
 protected:
  // Stops at Level 2 and leaves the step into Level 3 to the test, which can change flags or limit
  // surfaces before it.
  void SetUp() override {
    GameTest::SetUp();
    if (HasFatalFailure()) return;
    start_game();
    level2_setup();
  }
};

// The first frame turns four taken goals into a win; the second, with a key waiting, sets up Level
// 3.
TEST_F(Level3EntryTest, AWonLevel2LeadsHereWithItsSpritesReleasedAndItsFlagsCleared) {
  goal1_taken = goal2_taken = goal3_taken = goal4_taken = 1;
  frames(1);
  ASSERT_EQ(won, 1);
  ASSERT_EQ(backdrop.curr_frame, PICTURE_WIN);
  // As a Level 2 frame leaves it that both caught the hero and took the last good worm.
  lost = 1;
  // A heading left over from Level 2 would move the hero off its start, so one is set here to see
  // it cleared.
  player_dir = DIR_LEFT;
  key_down_message('A');
  // Leak detection sees a Level 2 worm sprite that this frame's set-up does not release.
  frames(1);
  EXPECT_EQ(game_state, STATE_LEVEL3);
  EXPECT_EQ(backdrop.curr_frame, CITY);
  for (uint8_t flag :
       {paused, lost, won, advance_requested, goal1_taken, goal2_taken, goal3_taken, goal4_taken}) {
    EXPECT_EQ(flag, 0);
  }
  EXPECT_EQ(player_dir, DIR_NONE);
  // The height of 56 and a submarine that owns its pictures show that slots 0 and 1 now hold Level
  // 3's sprites.
  EXPECT_EQ(plane.height, 56);
  EXPECT_FALSE(submarine.attributes & SPRITE_CLONE);

  frames(1);
  EXPECT_TRUE(shows(wren_sprite)) << "a lose flag left over from Level 2 would hide the level";
  EXPECT_TRUE(shows(plane));
}

// In a frame a craft moves 9 pixels, turns if its new x has reached an end, then faces the hero if
// the hero is in its band. From 471 the plane steps to 480 and turns left, from 470 it comes to
// 479 and goes on; leftwards, 9 gives 0 and a turn, 10 gives 1 and none. Facing compares x: a hero
// strictly left of the craft turns it left, one at the same x or beyond turns it right.
TEST_F(Level3Test, TheCraftTravelTurnAtTheEndsAndFaceAHeroInTheirBand) {
  // x and animation are the craft's before the frame, the want values after it. A hero at (288,
  // 216) in the city is in neither band, which leaves those rows to travel and turning alone.
  struct Case {
    const char* what;
    int32_t picture, hero_x, hero_y;
    Sprite* craft;
    int32_t x, animation, want_x, want_animation;
  } cases[] = {
      {"plane travels right", CITY, 288, 216, &plane, 100, CRAFT_RIGHT, 109, CRAFT_RIGHT},
      {"plane travels left", CITY, 288, 216, &plane, 100, CRAFT_LEFT, 91, CRAFT_LEFT},
      {"plane short of the right end", CITY, 288, 216, &plane, 470, CRAFT_RIGHT, 479, CRAFT_RIGHT},
      {"plane at the right end", CITY, 288, 216, &plane, 471, CRAFT_RIGHT, 480, CRAFT_LEFT},
      {"plane at the left end", CITY, 288, 216, &plane, 9, CRAFT_LEFT, 0, CRAFT_RIGHT},
      {"plane short of the left end", CITY, 288, 216, &plane, 10, CRAFT_LEFT, 1, CRAFT_LEFT},
      {"submarine past the left end", CITY, 288, 216, &submarine, 5, CRAFT_LEFT, -4, CRAFT_RIGHT},
      {"submarine at the right end", CITY, 288, 216, &submarine, 477, CRAFT_RIGHT, 486, CRAFT_LEFT},
      // The plane faces a hero with y strictly between 55 and 100, in the city only.
      {"hero left of the plane", CITY, 100, 56, &plane, 291, CRAFT_RIGHT, 300, CRAFT_LEFT},
      {"hero left, band's bottom", CITY, 100, 99, &plane, 291, CRAFT_RIGHT, 300, CRAFT_LEFT},
      {"hero above the band", CITY, 100, 55, &plane, 291, CRAFT_RIGHT, 300, CRAFT_RIGHT},
      {"hero below the band", CITY, 100, 100, &plane, 291, CRAFT_RIGHT, 300, CRAFT_RIGHT},
      {"hero level with the plane", CITY, 300, 70, &plane, 309, CRAFT_LEFT, 300, CRAFT_RIGHT},
      {"hero right of the plane", CITY, 500, 70, &plane, 309, CRAFT_LEFT, 300, CRAFT_RIGHT},
      {"plane band seen from the water", WATER, 100, 70, &plane, 291, CRAFT_RIGHT, 300,
       CRAFT_RIGHT},
      // Facing undoes the turn at the end: a hero to the right keeps the plane going.
      {"hero right of the plane's end", CITY, 637, 70, &plane, 477, CRAFT_RIGHT, 486, CRAFT_RIGHT},
      // The submarine faces any hero below y 360, in the water only.
      {"hero left of the submarine", WATER, 100, 361, &submarine, 291, CRAFT_RIGHT, 300,
       CRAFT_LEFT},
      {"hero on the water's floor", WATER, 100, 432, &submarine, 291, CRAFT_RIGHT, 300, CRAFT_LEFT},
      {"hero above the submarine's band", WATER, 100, 360, &submarine, 291, CRAFT_RIGHT, 300,
       CRAFT_RIGHT},
      {"hero right of the submarine", WATER, 500, 430, &submarine, 309, CRAFT_LEFT, 300,
       CRAFT_RIGHT},
      {"submarine band seen from the city", CITY, 100, 400, &submarine, 291, CRAFT_RIGHT, 300,
       CRAFT_RIGHT},
  };
  for (const Case& c : cases) {
    fresh_case();
    // Both crafts get a known place before the one under test is moved, because the last case left
    // them wherever it ended.
    set_craft(plane, 200, CRAFT_RIGHT);
    set_craft(submarine, 200, CRAFT_RIGHT);
    set_craft(*c.craft, c.x, c.animation);
    stand(c.picture, c.hero_x, c.hero_y);
    frames(1);
    EXPECT_EQ(c.craft->x, c.want_x) << c.what;
    EXPECT_EQ(c.craft->curr_animation, c.want_animation) << c.what;
    EXPECT_EQ(c.craft->y, c.craft == &plane ? 50 : 360) << c.what;
  }
}

// The expected file is computed from the frame count alone, so a skipped, repeated or late picture
// shows. Positions are read from the sprites, since the worms may turn after the first frame.
TEST_F(Level3Test, CraftAndWormsRunThroughTheirOwnPicturesFiveFramesEach) {
  // A craft's run is its seven pictures of the way it travels, in order; a worm's run is its seven
  // pictures and back; the marker's run its fifteen pictures, three frames each.
  struct Case {
    int32_t picture;
    Sprite &craft, &good, &evil;
    int32_t craft_x, animation, first_frame;
    const char* craft_pictures;
    int32_t craft_y;
  } cases[] = {
      // Under water the marker is taken, so that it hides none of the submarine (which then stays).
      {CITY, plane, city_good, city_evil, 100, CRAFT_RIGHT, 0, "images\\Plane\\planeR0%i.bmp", 50},
      {CITY, plane, city_good, city_evil, 450, CRAFT_LEFT, 7, "images\\Plane\\planeL0%i.bmp", 50},
      {WATER, submarine, water_good, water_evil, 100, CRAFT_RIGHT, 0,
       "images\\Submarine\\subR0%i.bmp", 360},
      {WATER, submarine, water_good, water_evil, 450, CRAFT_LEFT, 7,
       "images\\Submarine\\subL0%i.bmp", 360},
  };
  for (const Case& c : cases) {
    fresh_case();
    place_worm(c.good, 100, 250);
    // In 35 steps of one pixel this worm gets no nearer than x 365, which is 77 from the hero at
    // 288 and beyond its reach of 43.
    place_worm(c.evil, 400, 250);
    stand(c.picture, 288, 150);
    // The plane travels 35 * 9 = 315 pixels, from 100 to 415 or from 450 to 135, so it meets no
    // end and keeps its animation for the whole run.
    set_craft(c.craft, c.craft_x, c.animation);
    start_run(c.craft, c.animation, c.first_frame);
    start_run(c.good, 0, 0);
    start_run(c.evil, 0, 0);
    goal2_taken = c.picture == WATER;
    // The marker would count on from the case before; starting at picture 1 is what makes n / 3 %
    // 15 + 1 hold.
    markers.curr_frame = 0;
    markers.anim_counter = 0;
    // Seven pictures of five frames make 35, one whole run. The sum n / 5 % 7 + 1 gives 1 at frame
    // 4, 2 at frame 5 and 1 again at frame 35.
    for (int n = 1; n <= 35; ++n) {
      frames(1);
      ASSERT_EQ(lost, 0);
      EXPECT_TRUE(shows_file(numbered(c.craft_pictures, n / 5 % 7 + 1), c.craft.x, c.craft_y))
          << "frame " << n;
      const int worm_picture = cycle_picture(n / 5);
      EXPECT_TRUE(
          shows_file(numbered("images\\worm\\good0%i.bmp", worm_picture), c.good.x, c.good.y))
          << "frame " << n;
      EXPECT_TRUE(
          shows_file(numbered("images\\worm\\evil0%i.bmp", worm_picture), c.evil.x, c.evil.y))
          << "frame " << n;
      // The marker is 48 high and starts at y 1, so it ends just above the plane at 50 and shows
      // whole wherever the plane is.
      if (c.picture == CITY) {
        EXPECT_TRUE(shows_file(numbered("images\\LS\\ls%i.bmp", n / 3 % 15 + 1), 288, 1))
            << "frame " << n;
      }
    }
  }
}

// The order is read from overlaps: where two sprites meet, the one drawn later shows whole.
TEST_F(Level3Test, EachPictureDrawsItsCraftThenGoodWormThenEvilWormThenMarker) {
  struct Case {
    int32_t picture;
    Sprite &craft, &good, &evil;
    int32_t craft_y, marker_y;
  } cases[] = {
      {CITY, plane, city_good, city_evil, 50, 1},
      {WATER, submarine, water_good, water_evil, 360, 432},
  };
  for (const Case& c : cases) {
    // The good worm on the craft, the evil worm under the marker.
    fresh_case();
    stand(c.picture, 550, 200);
    // After the step the craft covers x from 109 up to 269, with the good worm inside it at 131.
    // The evil worm at 300 lies across the marker, which starts at 288, and clear of the craft.
    set_craft(c.craft, 100, CRAFT_RIGHT);
    place_worm(c.good, 130, c.craft_y + 5);
    place_worm(c.evil, 300, c.marker_y + 5, UP);
    frames(1);
    ASSERT_EQ(lost, 0);
    EXPECT_TRUE(shows_file(worm_file(c.good), c.good.x, c.good.y))
        << "the good worm over the craft";
    EXPECT_TRUE(
        shows_file(numbered("images\\LS\\ls%i.bmp", markers.curr_frame + 1), 288, c.marker_y))
        << "the marker over the evil worm";
    // The evil worm on the good worm.
    place_worm(c.evil, c.good.x + 10, c.good.y + 5);
    // The frame above used up the four seeded draws; a worm that turned now would not end where
    // the overlap is planned.
    no_turns();
    frames(1);
    ASSERT_EQ(lost, 0);
    EXPECT_TRUE(shows_file(worm_file(c.evil), c.evil.x, c.evil.y))
        << "the evil worm over the good one";
    // Guards the check itself: a craft that showed whole would mean no worm lay on it, and the
    // order would be unproved.
    EXPECT_FALSE(shows_file(craft_file(c.craft), c.craft.x, c.craft_y))
        << "the worms overlap the craft";
  }
}

// Setting an animation starts its run over, so facing must leave alone a craft that already has
// the right one. Here the hero at 100 is left of the plane at 300, which faces left from the
// start.
TEST_F(Level3Test, ACraftAlreadyFacingTheHeroKeepsItsPlaceInTheSequence) {
  fresh_case();
  set_craft(plane, 309, CRAFT_LEFT);
  plane.anim_index = 3;
  // From a count of 0 a single frame cannot complete the five that a picture lasts, so the index
  // stays at 3 unless the run is started over.
  plane.anim_counter = 0;
  stand(CITY, 100, 70);
  frames(1);
  EXPECT_EQ(plane.curr_animation, CRAFT_LEFT);
  EXPECT_EQ(plane.anim_index, 3);
}

TEST_F(Level3Test, ATakenMarkerStopsItsCraftForGoodButItStillTurnsAndCatches) {
  fresh_case();
  goal1_taken = 1;
  set_craft(plane, 300, CRAFT_RIGHT);
  set_craft(submarine, 300, CRAFT_LEFT);
  stand(CITY, 100, 70);
  // Three frames carry a moving craft 27 pixels, so the submarine goes from 300 to 273 while the
  // plane stands and merely turns to the hero.
  frames(3);
  EXPECT_EQ(plane.x, 300);
  EXPECT_EQ(plane.curr_animation, CRAFT_LEFT);
  EXPECT_EQ(submarine.x, 273) << "the water's craft goes on";
  EXPECT_EQ(lost, 0);
  // The plane reaches 53 pixels to the left of its x, so at 300 it catches a hero at 250 but not
  // one at 100.
  player_x = 250;
  frames(1);
  EXPECT_EQ(lost, 1);

  fresh_case();
  goal2_taken = 1;
  set_craft(submarine, 300, CRAFT_LEFT);
  stand(WATER, 300, 300);
  frames(3);
  EXPECT_EQ(submarine.x, 300);
}

// With the seed chosen here, draw 0 keeps city_good on course, 1 turns water_good and 2 gives its
// heading, 3 keeps city_evil on course, 4 turns water_evil and 5 gives its heading. Taken in
// another order, the headings would land on other worms.
TEST_F(Level3Test, WormsDrawInSlotOrderAndTurnOnARemainderOfOne) {
  // The water's good worm and the water's evil worm turn, the others keep heading right.
  const uint32_t seed = seed_where(6, [](const std::vector<int32_t>& d) {
    return !turns(d[0]) && turns(d[1]) && d[2] % 4 == UP && !turns(d[3]) && turns(d[4]) &&
           d[5] % 4 == DOWN;
  });
  // Looking up the seventh draw moves the generator, so the seed goes in again on the next line.
  // Finding this draw next after the frame proves that the frame took exactly six.
  const int32_t next_draw = draws_after(seed, 7)[6];
  game_srand(seed);
  script_set_time(1234567);  // no reseeding: the time plays no part
  place_worm(city_good, 100, 100);
  place_worm(water_good, 200, 100);
  water_good.int_vars[HELD] = 1;  // a held worm still draws but does not move
  place_worm(city_evil, 300, 300);
  place_worm(water_evil, 400, 300);
  frames(1);
  struct Want {
    const Sprite& s;
    int32_t heading, x, y;
  } wants[] = {
      {city_good, RIGHT, 101, 100},
      {water_good, UP, 200, 100},
      {city_evil, RIGHT, 301, 300},
      {water_evil, DOWN, 400, 301},
  };
  for (const Want& w : wants) {
    const int slot = int(&w.s - actors);
    EXPECT_EQ(w.s.int_vars[HEADING], w.heading) << "actor " << slot;
    EXPECT_EQ(w.s.x, w.x) << "actor " << slot;
    EXPECT_EQ(w.s.y, w.y) << "actor " << slot;
  }
  EXPECT_EQ(game_rand(), next_draw) << "one draw for each worm and one for each turn";
}

// A worm steps first and wraps when its new place is past the edge: 639 + 1 = 640 becomes -65, and
// 479 + 1 = 480 becomes -50. Unlike the hero, a worm that leaves at the bottom does not change the
// picture.
TEST_F(Level3Test, WormsWrapOnTheirOwnPicture) {
  fresh_case();
  place_worm(city_evil, 639, 300);
  place_worm(water_good, 300, 479, DOWN);
  frames(1);
  EXPECT_EQ(city_evil.x, -65);
  EXPECT_EQ(water_good.y, -50);
  EXPECT_EQ(backdrop.curr_frame, CITY);
}

// In frame 1 craft and worm still move, because the touch is found after they have stepped. In the
// city they then stand for frames 2 to 151; the flag drops in 151, at a count of 150, and both
// move in 152, where the hero takes hold again. The moves so fall on frames 1, 152 and 303, and in
// the water, with a count of 200, on 1, 202 and 403.
TEST_F(Level3Test, AHeroOnAGoodWormHoldsItAndStopsItsCraftAllButOneFrameInEachHold) {
  struct Case {
    int32_t picture;
    Sprite* worm;
    Sprite* craft;
    Sprite* other_craft;
    int32_t hold_frames;
  } cases[] = {
      {CITY, &city_good, &plane, &submarine, 150},
      {WATER, &water_good, &submarine, &plane, 200},
  };
  for (const Case& c : cases) {
    fresh_case();
    place_worm(*c.worm, 100, 200);
    set_craft(plane, 200, CRAFT_RIGHT);
    set_craft(submarine, 200, CRAFT_RIGHT);
    stand(c.picture, 100, 200);
    std::vector<int> craft_moved, worm_moved;
    int other_moves = 0;
    // Two whole holds and the first frame of a third: a count carried over from the first hold
    // would shorten the second.
    for (int frame = 1; frame <= 2 * c.hold_frames + 3; ++frame) {
      const int32_t craft_x = c.craft->x, other_x = c.other_craft->x, worm_x = c.worm->x,
                    worm_y = c.worm->y;
      frames(1);
      if (c.craft->x != craft_x) craft_moved.push_back(frame);
      // The worm may have turned in a free frame, so a change in either coordinate counts as a
      // move.
      if (c.worm->x != worm_x || c.worm->y != worm_y) worm_moved.push_back(frame);
      if (c.other_craft->x != other_x) ++other_moves;
      if (frame == c.hold_frames + 1 || frame == 2 * c.hold_frames + 2) {
        EXPECT_EQ(c.worm->int_vars[HELD_FRAMES], c.hold_frames);
        EXPECT_EQ(c.worm->int_vars[HELD], 0) << "released in the frame its count is reached";
      } else {
        EXPECT_EQ(c.worm->int_vars[HELD], 1) << "frame " << frame;
      }
    }
    const std::vector<int> want = {1, c.hold_frames + 2, 2 * c.hold_frames + 3};
    EXPECT_EQ(craft_moved, want) << "picture " << c.picture;
    EXPECT_EQ(worm_moved, want) << "picture " << c.picture;
    EXPECT_EQ(other_moves, 2 * c.hold_frames + 3) << "the other picture's craft never stops";
    EXPECT_EQ(lost, 0);
  }
}

// Whether a worm is caught hold of depends on the picture and the touch; once held, it waits out
// its count even with the hero gone.
TEST_F(Level3Test, AGoodWormIsHeldOnlyOnItsOwnPictureAndComesFreeAfterItsCount) {
  fresh_case();
  place_worm(water_good, 100, 200);
  stand(CITY, 100, 200);
  frames(1);
  EXPECT_EQ(water_good.int_vars[HELD], 0);

  place_worm(city_good, 100, 200);
  frames(1);
  ASSERT_EQ(city_good.int_vars[HELD], 1);
  player_y = 400;  // the hero leaves; the worm stays held its 150 frames
  frames(150);
  EXPECT_EQ(city_good.int_vars[HELD], 0);
  EXPECT_EQ(city_good.x, 101);
  EXPECT_EQ(city_good.y, 200);
  frames(1);
  EXPECT_EQ(city_good.int_vars[HELD_FRAMES], 0);
  // Both coordinates are packed into one number, so a step along either axis changes it: 101200
  // becomes 102200 to the right and 101199 upwards.
  EXPECT_NE(city_good.x * 1000 + city_good.y, 101 * 1000 + 200) << "free, the worm wanders again";
}

// A catch is tested after the step, so the worm starts at 99 to end at 100, the plane at 191 and
// the submarine at 209 to end at 200. From there the plane catches x 147 to 349 and y 56 to 99,
// the submarine x 161 to 335 and y 361 to 459, ends included.
TEST_F(Level3Test, TheEvilWormsAndTheCraftCatchTheHeroOnTheirOwnPicture) {
  struct Case {
    const char* what;
    int32_t picture, hero_x, hero_y;
    Sprite* worm;  // moved to end its step at (100, 300)
    bool caught;
  } cases[] = {
      {"city worm", CITY, 100, 300, &city_evil, true},
      {"city worm, just in reach", CITY, 143, 300, &city_evil, true},
      {"city worm, out of reach", CITY, 144, 300, &city_evil, false},
      {"city worm from the water", WATER, 100, 300, &city_evil, false},
      {"water worm", WATER, 100, 300, &water_evil, true},
      {"water worm from the city", CITY, 100, 300, &water_evil, false},
      // The craft stand at x 200 when they test.
      {"plane, short on the left", CITY, 146, 70, nullptr, false},
      {"plane, left edge", CITY, 147, 70, nullptr, true},
      {"plane, right edge", CITY, 349, 70, nullptr, true},
      {"plane, past the right", CITY, 350, 70, nullptr, false},
      {"plane, above its band", CITY, 200, 55, nullptr, false},
      {"plane, band's top", CITY, 200, 56, nullptr, true},
      {"plane, band's bottom", CITY, 200, 99, nullptr, true},
      {"plane, below its band", CITY, 200, 100, nullptr, false},
      {"plane from the water", WATER, 200, 70, nullptr, false},
      {"submarine, short on the left", WATER, 160, 400, nullptr, false},
      {"submarine, left edge", WATER, 161, 400, nullptr, true},
      {"submarine, right edge", WATER, 335, 400, nullptr, true},
      {"submarine, past the right", WATER, 336, 400, nullptr, false},
      {"submarine, above its band", WATER, 200, 360, nullptr, false},
      {"submarine, band's top", WATER, 200, 361, nullptr, true},
      {"submarine, band's bottom", WATER, 200, 459, nullptr, true},
      {"submarine, below its band", WATER, 200, 460, nullptr, false},
      {"submarine from the city", CITY, 200, 400, nullptr, false},
  };
  for (const Case& c : cases) {
    fresh_case();
    // A null worm marks a craft case, in which the evil worms stay parked near x 560.
    if (c.worm) place_worm(*c.worm, 99, 300);
    set_craft(plane, 191, CRAFT_RIGHT);
    set_craft(submarine, 209, CRAFT_LEFT);
    stand(c.picture, c.hero_x, c.hero_y);
    frames(1);
    EXPECT_EQ(lost, c.caught) << c.what;
    EXPECT_EQ(paused, c.caught) << c.what;
    EXPECT_EQ(backdrop.curr_frame, c.caught ? PICTURE_LOSE : c.picture) << c.what;
  }
}

// Both rectangles take x from 230 to 351; y runs from -42 to 47 in the city and from 390 to 473 in
// the water, ends included. At the height of one marker but on the other picture the hero takes
// neither.
TEST_F(Level3Test, TheMarkersAreTakenWithinTheirFixedRectangles) {
  struct Case {
    int32_t picture, hero_x, hero_y;
    uint8_t goal1, goal2;
  } cases[] = {
      {CITY, 229, 20, 0, 0},   {CITY, 230, 20, 1, 0},   {CITY, 351, 20, 1, 0},
      {CITY, 352, 20, 0, 0},   {CITY, 300, 47, 1, 0},   {CITY, 300, 48, 0, 0},
      {CITY, 300, -42, 1, 0},  {CITY, 300, -43, 0, 0},  {WATER, 300, 20, 0, 0},
      {WATER, 229, 420, 0, 0}, {WATER, 230, 420, 0, 1}, {WATER, 351, 420, 0, 1},
      {WATER, 352, 420, 0, 0}, {WATER, 300, 389, 0, 0}, {WATER, 300, 390, 0, 1},
      {WATER, 300, 473, 0, 1}, {WATER, 300, 474, 0, 0}, {CITY, 300, 420, 0, 0},
  };
  for (const Case& c : cases) {
    fresh_case();
    // After its step to 489 the submarine reaches left to 450, so it cannot catch a hero near the
    // water's marker and spoil the row.
    set_craft(submarine, 480, CRAFT_RIGHT);
    stand(c.picture, c.hero_x, c.hero_y);
    frames(1);
    EXPECT_EQ(goal1_taken, c.goal1)
        << "picture " << c.picture << " at " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(goal2_taken, c.goal2)
        << "picture " << c.picture << " at " << c.hero_x << ", " << c.hero_y;
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(won, 0);
  }
}

// The city's worms stand at y 300 and the water's at 200, so no shown worm covers the place of a
// hidden one and only_backdrop() can prove it absent.
TEST_F(Level3Test, EachPictureShowsItsOwnCraftWormsAndUntakenMarker) {
  fresh_case();
  place_worm(city_good, 100, 300);
  place_worm(city_evil, 400, 300);
  place_worm(water_good, 100, 200);
  place_worm(water_evil, 400, 200);
  set_craft(plane, 200, CRAFT_RIGHT);
  set_craft(submarine, 200, CRAFT_LEFT);
  stand(CITY, 550, 200);
  frames(1);
  for (const Sprite* s : {&wren_sprite, &plane, &city_good, &city_evil}) EXPECT_TRUE(shows(*s));
  EXPECT_EQ(markers.x, 288);
  EXPECT_EQ(markers.y, 1);
  EXPECT_TRUE(shows(markers));
  // A hidden craft or worm goes on moving, so it is looked for where it stands after the frame.
  EXPECT_TRUE(only_backdrop(submarine.x, submarine.y, 160, 120)) << "the submarine is under water";
  EXPECT_TRUE(only_backdrop(water_good.x, water_good.y, 64, 48));

  set_craft(submarine, 400, CRAFT_RIGHT);  // clear of the water's marker
  stand(WATER, 550, 100);
  frames(1);
  EXPECT_EQ(hero, &marlo_sprite);
  for (const Sprite* s : {&marlo_sprite, &submarine, &water_good, &water_evil})
    EXPECT_TRUE(shows(*s));
  EXPECT_EQ(markers.y, 432);
  EXPECT_TRUE(shows(markers));
  EXPECT_TRUE(only_backdrop(plane.x, plane.y, 160, 56)) << "the plane is in the city";

  goal2_taken = 1;
  frames(1);
  EXPECT_TRUE(only_backdrop(288, 432, 64, 48)) << "the taken marker is still drawn";
}

TEST_F(Level3Test, BothMarkersWinOnceWithTheLevelSoundAndLeadToLevel4) {
  fresh_case();
  goal1_taken = 1;
  // With the city's goal set by hand, standing in the water marker's rectangle takes the last one.
  stand(WATER, 300, 420);
  frames(1);
  EXPECT_EQ(goal2_taken, 1);
  expect_clean_win_screen();
  EXPECT_EQ(game_state, STATE_LEVEL3) << "the win screen waits for a key";

  key_down_message('A');
  frames(1);
  EXPECT_EQ(game_state, STATE_LEVEL4);
}

// From x 200 the submarine catches x 161 to 335, so the hero at 300 is caught while inside the
// marker's rectangle. The catch is settled first: the goal stays 0, and neither the win nor its
// sound follows.
TEST_F(Level3Test, ACatchInTheFrameOfTheLastMarkerIsALoss) {
  fresh_case();
  goal1_taken = 1;
  set_craft(submarine, 209, CRAFT_LEFT);  // at 200 when it tests: over the water's marker
  stand(WATER, 300, 420);
  frames(1);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(goal2_taken, 0);
  EXPECT_EQ(won, 0);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LOSE);
  EXPECT_EQ(plays_of(level_sound), 0u);
  frames(2);
  EXPECT_TRUE(only_backdrop(0, 0, 640, 480));

  key_down_message(VK_SPACE);
  frames(1);
  EXPECT_EQ(game_state, STATE_TITLE);
  for (const Sprite& a : actors) EXPECT_TRUE(empty(a)) << "actor " << int(&a - actors);
}

// The hero moves 6 pixels and then gets one adjustment, tried in the order dive or surface, side
// wrap, wall. From (636, 480) in the city it comes to x 642, dives and keeps that x for the frame;
// from (636, -3) it wraps to -65 and its y stays above the wall.
TEST_F(Level3Test, TheHeroDivesSurfacesWrapsAndMeetsTheWalls) {
  struct Case {
    const char* what;
    int32_t picture, x, y, dir;
    int32_t want_picture, want_x, want_y;
  } cases[] = {
      {"dives out of the city", CITY, 288, 474, DIR_DOWN, WATER, 288, -50},
      {"surfaces out of the water", WATER, 288, -44, DIR_UP, CITY, 288, 480},
      {"goes on down into the water", WATER, 288, -50, DIR_DOWN, WATER, 288, -44},
      {"city's top wall", CITY, 288, 6, DIR_UP, CITY, 288, 0},
      {"city's top wall, past it", CITY, 288, 3, DIR_UP, CITY, 288, 0},
      {"city's top is no way out", CITY, 288, -44, DIR_UP, CITY, 288, 0},
      {"water's floor", WATER, 288, 426, DIR_DOWN, WATER, 288, 432},
      {"water's floor, past it", WATER, 288, 430, DIR_DOWN, WATER, 288, 432},
      {"water's floor is no way out", WATER, 288, 478, DIR_DOWN, WATER, 288, 432},
      {"right edge", CITY, 636, 216, DIR_RIGHT, CITY, -65, 216},
      {"left edge", WATER, -59, 216, DIR_LEFT, WATER, 640, 216},
      {"a side wrap before the wall", CITY, 636, -3, DIR_RIGHT, CITY, -65, -3},
      {"a dive before a side wrap", CITY, 636, 480, DIR_RIGHT, WATER, 642, -50},
  };
  for (const Case& c : cases) {
    fresh_case();
    // After its step to 471 the submarine reaches left to 432, clear of the heroes that meet the
    // floor at x 288.
    set_craft(submarine, 480, CRAFT_LEFT);
    stand(c.picture, c.x, c.y);
    player_dir = c.dir;
    frames(1);
    EXPECT_EQ(backdrop.curr_frame, c.want_picture) << c.what;
    EXPECT_EQ(player_x, c.want_x) << c.what;
    EXPECT_EQ(player_y, c.want_y) << c.what;
    EXPECT_EQ(lost, 0) << c.what;
  }
}

// A dive puts the hero at -50, the height at which the water sends it up, and surfacing puts it at
// 480, the height at which the city lets it down. A hero that stands still there is therefore
// passed back and forth.
TEST_F(Level3Test, AHeroThatStopsAfterDivingChangesPictureEveryFrame) {
  fresh_case();
  stand(CITY, 288, 468);
  frame_holding({VK_DOWN});
  frame_holding({VK_DOWN});
  ASSERT_EQ(backdrop.curr_frame, WATER);
  ASSERT_EQ(player_y, -50);
  frame_holding({VK_DOWN, VK_CONTROL});  // the stop key wins over the arrows
  EXPECT_EQ(player_dir, DIR_NONE);
  // The hero is chosen from the picture at the start of the frame and the picture changes later in
  // it, so the hero lags one frame behind.
  EXPECT_EQ(hero, &marlo_sprite);
  EXPECT_EQ(backdrop.curr_frame, CITY);
  EXPECT_EQ(player_y, 480);
  frames(1);
  EXPECT_EQ(hero, &wren_sprite);
  EXPECT_EQ(backdrop.curr_frame, WATER);
  EXPECT_EQ(player_y, -50);
  // One step down, from -50 to -44, takes the hero away from the surface and ends the exchange.
  frame_holding({VK_DOWN});
  EXPECT_EQ(backdrop.curr_frame, WATER);
  EXPECT_EQ(player_y, -44);
}

// Keys count in the order left, right, up, down, and the last one held wins; the stop key
// overrides them. Facing follows left and right even when another key sets the heading: right with
// up moves up and faces right.
TEST_F(Level3Test, HeldKeysSetTheHeadingInTheirOrderAndLeftOrRightTurnsBothHeroes) {
  struct Case {
    std::vector<int32_t> keys;
    int32_t want_dir, dx, dy, want_facing;
  } cases[] = {
      {{}, DIR_UP, 0, -6, ANIM_FACE_LEFT},  // no key: the heading holds
      {{VK_LEFT, VK_RIGHT}, DIR_RIGHT, 6, 0, ANIM_FACE_RIGHT},
      {{VK_RIGHT, VK_UP}, DIR_UP, 0, -6, ANIM_FACE_RIGHT},
      {{VK_UP, VK_DOWN}, DIR_DOWN, 0, 6, ANIM_FACE_LEFT},
      {{VK_RIGHT, VK_DOWN}, DIR_DOWN, 0, 6, ANIM_FACE_RIGHT},
      {{VK_RIGHT, VK_CONTROL}, DIR_NONE, 0, 0, ANIM_FACE_RIGHT},
  };
  for (const Case& c : cases) {
    fresh_case();
    stand(CITY, 288, 216);
    // Starting upwards lets the row without keys prove that a heading holds, and starting to the
    // left makes a turn to the right visible.
    player_dir = DIR_UP;
    sprite_set_animation(&wren_sprite, ANIM_FACE_LEFT);
    sprite_set_animation(&marlo_sprite, ANIM_FACE_LEFT);
    script_release_all_keys();
    for (int32_t vk : c.keys) script_set_key(vk, true);
    frames(1);
    script_release_all_keys();
    EXPECT_EQ(player_dir, c.want_dir) << "case " << &c - cases;
    EXPECT_EQ(player_x, 288 + c.dx) << "case " << &c - cases;
    EXPECT_EQ(player_y, 216 + c.dy) << "case " << &c - cases;
    EXPECT_EQ(wren_sprite.curr_animation, c.want_facing) << "case " << &c - cases;
    EXPECT_EQ(marlo_sprite.curr_animation, c.want_facing) << "case " << &c - cases;
  }

  // Left again: the hero, already facing left, keeps its place in the sequence; the other hero
  // starts its sequence over.
  fresh_case();
  stand(CITY, 288, 216);
  sprite_set_animation(&wren_sprite, ANIM_FACE_LEFT);
  sprite_set_animation(&marlo_sprite, ANIM_FACE_LEFT);
  // Both sequences stand at 3, so a restart shows as 0. The hero's own may move on within the
  // frame, hence the check for at least 3.
  wren_sprite.anim_index = marlo_sprite.anim_index = 3;
  frame_holding({VK_LEFT});
  EXPECT_GE(wren_sprite.anim_index, 3);
  EXPECT_EQ(marlo_sprite.anim_index, 0);
}

TEST_F(Level3Test, PausedPlayIsFrozenButDrawnDrawsNothingAndStillLeaves) {
  fresh_case();
  place_worm(city_good, 100, 300);
  stand(CITY, 500, 200);
  frames(1);
  key_up_message('P');
  ASSERT_EQ(paused, 1);
  // Looking up this draw uses it, so the seed goes in again; after the paused frames the generator
  // must still be at its first draw.
  const int32_t first_after_77 = draws_after(77, 1)[0];
  game_srand(77);
  const int32_t plane_x = plane.x, submarine_x = submarine.x, worm_x = city_good.x;
  const int32_t plane_frame = plane.curr_frame, marker_frame = markers.curr_frame;
  // In running play four frames would carry the hero 24 pixels along an axis and change the
  // marker's picture, which lasts three.
  for (int i = 0; i < 4; ++i) frame_holding({VK_LEFT, VK_UP});
  EXPECT_EQ(player_x, 500);
  EXPECT_EQ(player_y, 200);
  EXPECT_EQ(player_dir, DIR_NONE);
  EXPECT_EQ(plane.x, plane_x);
  EXPECT_EQ(submarine.x, submarine_x);
  EXPECT_EQ(city_good.x, worm_x);
  EXPECT_EQ(plane.curr_frame, plane_frame);
  EXPECT_EQ(markers.curr_frame, marker_frame);
  EXPECT_EQ(game_rand(), first_after_77) << "a paused frame draws no random number";
  for (const Sprite* s : {&wren_sprite, &plane, &city_good, &markers}) EXPECT_TRUE(shows(*s));

  player_y = 480;  // as in the frame after surfacing: the picture still changes while paused
  frames(1);
  EXPECT_EQ(backdrop.curr_frame, WATER);
  EXPECT_EQ(player_y, -50);

  frame_holding({'Q'});
  EXPECT_EQ(game_state, STATE_TITLE);
}

// F2 in play leads to the title within the same frame, with no lose screen between.
TEST_F(Level3Test, F2LeavesPlayForTheTitle) {
  frames(2);
  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_TITLE);
}

TEST_F(Level3EntryTest, SpritesThatCannotBeCreatedAreLeftOutAndThePlayGoesOn) {
  // After the plane's 14 surfaces and 3 of the submarine's, none can be had.
  script_fail_surfaces_after(14 + 3);
  // The limit falls in the middle of the submarine, whose first 3 pictures must be given back for
  // it to count as empty. The water's worms are clones of sprites that failed and end up empty
  // too.
  level3_setup();
  // -1 lifts the limit, so that the set-up alone meets the shortage.
  script_fail_surfaces_after(-1);
  EXPECT_FALSE(empty(plane));
  for (const Sprite* s : {&submarine, &city_good, &water_good, &city_evil, &water_evil}) {
    EXPECT_TRUE(empty(*s)) << "actor " << int(s - actors);
  }
  fresh_case();
  // At x 550 the hero stands outside the region checked below, which ends at 540.
  stand(WATER, 550, 100);
  frames(3);
  EXPECT_EQ(submarine.curr_frame, 0) << "an empty submarine is not animated";
  EXPECT_EQ(water_good.curr_frame, 0);
  EXPECT_TRUE(shows(marlo_sprite));
  EXPECT_TRUE(only_backdrop(0, 150, 540, 250)) << "the empty submarine and worms show nothing";
  EXPECT_EQ(lost, 0);

  stand(CITY, 550, 200);
  frames(2);
  EXPECT_TRUE(shows(plane));
  frame_holding({VK_F2});
  EXPECT_EQ(game_state, STATE_TITLE);
}
