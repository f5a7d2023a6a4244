// A whole game played by the scripted player (tests/support/player.h): from the title through the
// five levels and back to the title.
#include <sstream>
#include <string>

#include "game_fixture.h"
#include "player.h"

namespace {
constexpr int FRAME_BUDGET = 3000;  // frames allowed for each level
}  // namespace

class WalkthroughTest : public GameTest {
 protected:
  static uint32_t all_plays() {
    uint32_t n = 0;
    for (int32_t id = 0; id < SOUND_SLOTS; ++id) n += plays_of(id);
    return n;
  }

  static std::string scene() {
    std::ostringstream s;
    s << "hero at (" << player_x << ", " << player_y << ") heading " << player_dir << " on picture "
      << backdrop.curr_frame << "; actors at";
    for (const Sprite& a : actors) {
      if (a.frames[0]) s << " (" << a.x << ", " << a.y << ")";
    }
    if (game_state == STATE_LEVEL2) {
      s << "; worms at";
      for (int i = 0; i < WANDERER_COUNT; ++i) {
        s << " (" << wanderer_x[i] << ", " << wanderer_y[i] << ")";
      }
    }
    return s.str();
  }

  // Plays the level that runs now until it is won; a failure says which level, at which frame
  // and why, with the scene the frame began from.
  static void win_level(const LevelRun& level) {
    for (int frame = 1; frame <= FRAME_BUDGET; ++frame) {
      const std::string before = scene();
      ASSERT_TRUE(pass_holding(level.policy())) << level.name << ": the game asked to quit";
      if (won) return;
      if (lost) FAIL() << level.name << ", frame " << frame << ": caught; before it, " << before;
      ASSERT_EQ(game_state, level.state) << level.name << ", frame " << frame << ": left unwon";
    }
    FAIL() << level.name << ": out of frames after " << FRAME_BUDGET << "; " << scene();
  }

  // The level's set-up has run and none of its frames yet.
  static void expect_begun(const LevelRun& level) {
    ASSERT_EQ(game_state, level.state) << level.name;
    EXPECT_EQ(backdrop.curr_frame, level.first_picture) << level.name;
    EXPECT_EQ(player_x, level.start_x) << level.name;
    EXPECT_EQ(player_y, level.start_y) << level.name;
    EXPECT_FALSE(paused || lost || won || advance_requested) << level.name << ": flags left set";
    EXPECT_FALSE(goal1_taken || goal2_taken || goal3_taken || goal4_taken)
        << level.name << ": goals left taken";
  }
};

TEST_F(WalkthroughTest, APlayerWinsEveryLevelInTurnAndComesBackToTheTitle) {
  ASSERT_EQ(game_state, STATE_TITLE);
  ASSERT_TRUE(pass_holding({VK_RETURN}));
  for (const LevelRun& level : LEVEL_RUN) {
    expect_begun(level);
    if (HasFatalFailure()) return;
    const uint32_t plays_before = all_plays();
    win_level(level);
    if (HasFatalFailure()) return;

    EXPECT_EQ(all_plays() - plays_before, level.has_sound ? 1u : 0u) << level.name;
    if (level.has_sound) {
      EXPECT_EQ(plays_of(level_sound), 1u) << level.name << "'s own sound";
    }
    // The win picture shows from the next frame on, and stays until a key goes down.
    ASSERT_TRUE(pass_holding({}));
    EXPECT_EQ(backdrop.curr_frame, PICTURE_WIN) << level.name;
    EXPECT_TRUE(only_backdrop(0, 0, 640, 480)) << level.name << ": the win picture alone shows";
    EXPECT_EQ(game_state, level.state) << level.name;
    ASSERT_TRUE(press(VK_SPACE));
  }

  ASSERT_EQ(game_state, STATE_TITLE);
  EXPECT_EQ(backdrop.curr_frame, PICTURE_TITLE);
  EXPECT_FALSE(won || advance_requested);
  EXPECT_FALSE(goal1_taken || goal2_taken || goal3_taken || goal4_taken);
  for (const Sprite* h : {&marlo_sprite, &wren_sprite}) {
    EXPECT_EQ(h->width, 160);
    EXPECT_EQ(h->height, 120);
  }
  ASSERT_TRUE(pass_holding({}));
  EXPECT_EQ(game_state, STATE_TITLE);
  EXPECT_TRUE(shows(wren_sprite));
  EXPECT_TRUE(shows(marlo_sprite));
}
