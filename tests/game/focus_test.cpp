// The window losing the keyboard focus: a level in play pauses, as the release of P would, and
// stays paused until a pause key; the title and the win and lose pictures do not notice.
#include "game_fixture.h"

namespace {
constexpr int32_t FAR_X = 300, FAR_Y = 250;

void pass() {
  int32_t exit_code = 0;
  ASSERT_TRUE(pump_pass(&exit_code));
}

void lose_focus() {
  platform_post_message(WM_KILLFOCUS, 0, 0);
  pass();
}
}  // namespace

using FocusTest = GameTest;

TEST_F(FocusTest, LostInPlayPausesUntilAPauseKeyEvenWhenRegained) {
  start_game();
  place(100, 100, FAR_X + 200, FAR_Y);
  frame_holding({VK_RIGHT});
  ASSERT_EQ(player_x, 106);
  lose_focus();
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(player_x, 106) << "the frame that took the message is paused already";
  // Back in the window (nothing tells the game), keys held: still paused.
  for (int i = 0; i < 5; ++i) frame_holding({VK_DOWN});
  EXPECT_EQ(player_y, 100);
  lose_focus();
  EXPECT_EQ(paused, 1) << "a second loss does not resume";
  key_down_message(VK_ESCAPE);
  key_up_message(VK_ESCAPE);
  EXPECT_EQ(paused, 0);
  frames(1);
  EXPECT_EQ(player_x, 112);
}

TEST_F(FocusTest, LostWhilePausedByAKeyStaysPaused) {
  start_game();
  key_down_message('P');
  key_up_message('P');
  ASSERT_EQ(paused, 1);
  lose_focus();
  EXPECT_EQ(paused, 1);
}

// Where play is not running nothing changes; on the title, whichever way P has left the flag (the
// win and lose pictures keep it set themselves).
TEST_F(FocusTest, LostOnTheTitleOrTheWinOrLosePictureChangesNothing) {
  struct Case {
    const char* where;
    int losses;
    void (*reach)();
  } cases[] = {
      {"title", 2, [] {}},
      {"win picture", 1,
       [] {
         start_game();
         goal1_taken = 1;
         place(518, 390, FAR_X, FAR_Y);
         frames(1);
         ASSERT_EQ(won, 1);
       }},
      {"lose picture", 1,
       [] {
         start_game();
         place(100, 100, 100, 100);
         frames(1);
         ASSERT_EQ(lost, 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    c.reach();
    const int32_t state = game_state, picture = backdrop.curr_frame;
    for (int loss = 0; loss < c.losses; ++loss) {
      const uint8_t before = paused;
      lose_focus();
      EXPECT_EQ(paused, before);
      EXPECT_EQ(game_state, state);
      EXPECT_EQ(backdrop.curr_frame, picture);
      EXPECT_EQ(advance_requested, 0);
      key_up_message('P');  // the other way round for the second loss
    }
    frame_holding({VK_F2});  // back to the title for the next case
    if (game_state != STATE_TITLE) frame_holding({VK_F2});
    ASSERT_EQ(game_state, STATE_TITLE);
  }
}

// Each level, by the state alone, pauses on a lost focus, shows the pause banner when paused and
// names itself in a demo's line; a state that is no level does none of that.
TEST(LevelStates, EveryLevelPausesOnALostFocusAndNamesItself) {
  const struct {
    int32_t state;
    bool level;
    const char* name;
  } cases[] = {
      {STATE_TITLE, false, "title"},     {STATE_LEVEL1, true, "level 1"},
      {STATE_LEVEL2, true, "level 2"},   {STATE_LEVEL3, true, "level 3"},
      {STATE_LEVEL4, true, "level 4"},   {STATE_LEVEL5, true, "level 5"},
      {STATE_LEVEL5 + 1, false, "none"}, {0, false, "none"},
  };
  const int32_t saved_state = game_state;
  for (const auto& c : cases) {
    game_state = c.state;
    lost = won = paused = 0;
    window_proc(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(paused, c.level ? 1 : 0) << c.name;
    paused = 1;
    EXPECT_EQ(play_paused(), c.level) << c.name;
    EXPECT_STREQ(game_screen_name(), c.name) << c.state;
  }
  game_state = saved_state;
  paused = 0;
}
