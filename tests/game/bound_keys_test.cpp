// The player's own keys in a real game, pressed as on the keyboard and read through the bindings
// of a settings file: W, A, S and D win Level 1, a remapped stop key stops the hero, and a
// remapped pause key pauses on its release, as P does; the layer's own keys leave no picture.
#include <SDL_keycode.h>

#include <algorithm>

#include "game_fixture.h"
#include "platform/audio/volume.h"
#include "player.h"
#include "shell/settings.h"

namespace {
constexpr const char* PLAYER_SETTINGS = "[keys]\nstop = [\"Space\"]\npause = [\"O\"]\n";
constexpr int PATIENCE_PASSES = 5000;

class BoundKeys : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Settings s;
    std::vector<std::string> problems;
    settings_parse(PLAYER_SETTINGS, "settings.toml", &s, &problems);
    ASSERT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
    platform_set_bindings(s.bindings);
  }

  // One pass of the pump with exactly these keyboard keys held: the others are let go and the new
  // ones pressed before it, each with its message, as a player's fingers would.
  void pass_with(const std::vector<int32_t>& keys) {
    for (int32_t k : held_)
      if (std::find(keys.begin(), keys.end(), k) == keys.end()) script_keyboard(k, false);
    for (int32_t k : keys)
      if (std::find(held_.begin(), held_.end(), k) == held_.end()) script_keyboard(k, true);
    held_ = keys;
    int32_t exit_code = 0;
    ASSERT_TRUE(pump_pass(&exit_code));
  }
  // Pressed for one pass, let go for the next.
  void tap(int32_t key) {
    pass_with({key});
    pass_with({});
  }

  std::vector<int32_t> held_;
};

// What a player of W, A, S and D presses for the arrow the scripted player would hold.
int32_t letter_for(int32_t vk) {
  switch (vk) {
    case VK_UP: return SDLK_w;
    case VK_LEFT: return SDLK_a;
    case VK_DOWN: return SDLK_s;
    case VK_RIGHT: return SDLK_d;
    default: ADD_FAILURE() << "the player would press " << vk; return SDLK_UNKNOWN;
  }
}
}  // namespace

TEST_F(BoundKeys, WASDWinLevelOne) {
  tap(SDLK_RETURN);
  ASSERT_EQ(game_state, STATE_LEVEL1);
  for (int pass = 0; pass < PATIENCE_PASSES && !won && !lost; ++pass) {
    std::vector<int32_t> letters;
    for (int32_t vk : player_keys()) letters.push_back(letter_for(vk));
    pass_with(letters);
  }
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(won, 1);
  EXPECT_EQ(game_state, STATE_LEVEL1);
  // The win picture is left by a key going down, and the next level starts.
  tap(SDLK_k);
  pass_with({});
  EXPECT_EQ(game_state, STATE_LEVEL2);
}

TEST_F(BoundKeys, TheRemappedStopKeyStopsTheHeroAndCtrlNoLonger) {
  tap(SDLK_RETURN);
  level3_setup();
  pass_with({});
  ASSERT_EQ(game_state, STATE_LEVEL3);
  pass_with({SDLK_d});
  ASSERT_EQ(player_dir, DIR_RIGHT);
  pass_with({SDLK_d, SDLK_LCTRL});  // Ctrl is bound to nothing now
  EXPECT_EQ(player_dir, DIR_RIGHT);
  pass_with({SDLK_d, SDLK_SPACE});  // the stop key wins over the others, as Ctrl did
  EXPECT_EQ(player_dir, DIR_NONE);
}

TEST_F(BoundKeys, TheRemappedPauseKeyPausesOnItsReleaseAsPDid) {
  tap(SDLK_RETURN);
  ASSERT_EQ(game_state, STATE_LEVEL1);
  ASSERT_EQ(paused, 0);
  pass_with({SDLK_o});
  pass_with({SDLK_o});  // held: nothing yet
  EXPECT_EQ(paused, 0);
  pass_with({});
  EXPECT_EQ(paused, 1);
  tap(SDLK_p);  // P is bound to nothing now
  pass_with({});
  EXPECT_EQ(paused, 1);
  tap(SDLK_o);
  pass_with({});
  EXPECT_EQ(paused, 0);
}

// Full screen, mute and the volume keys do their own work and nothing else: the lose picture stays
// through them, and the next other key leaves it.
TEST_F(BoundKeys, TheLayersOwnKeysLeaveNoPicture) {
  tap(SDLK_RETURN);
  place(100, 100, 100, 100);  // caught at once
  pass_with({});
  ASSERT_EQ(lost, 1);
  int32_t effects = 0, music = 0;
  platform_volumes(&effects, &music);
  for (int32_t key : {SDLK_F11, SDLK_m, SDLK_m, SDLK_MINUS}) {
    tap(key);
    EXPECT_EQ(advance_requested, 0) << platform_key_name(key);
    EXPECT_EQ(game_state, STATE_LEVEL1) << platform_key_name(key);
  }
  int32_t quieter = 0;
  platform_volumes(&quieter, &music);
  EXPECT_EQ(quieter, effects - VOLUME_STEP) << "minus was the volume's";
  tap(SDLK_b);
  pass_with({});
  EXPECT_EQ(game_state, STATE_TITLE);
}
