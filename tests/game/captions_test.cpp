// The start call's caption: on the frames that start while the call plays, drawn over the
// screen, and only with captions on. It follows the clock, not the frames, so at half speed it
// shows on half as many frames.
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {
const std::string CAPTION = "images\\captions\\here_we_go.bmp";
constexpr int32_t CAPTION_X = 160, CAPTION_Y = 408;
constexpr int FRAMES_AFTER = 60;

class Captions : public GameTest, public ::testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    captions_on = 1;
    game_speed = GetParam();
    GameTest::SetUp();
  }
  void TearDown() override {
    GameTest::TearDown();
    captions_on = 0;
    game_speed = SPEED_MAX;
  }
};

class NoCaptions : public GameTest {};

// From the title, Enter starts the game and its call; for the frames after, whether each showed
// the caption, and how long after the call each started.
struct Shown {
  std::vector<bool> caption;
  std::vector<uint32_t> since_call;
  uint32_t call_ms;
};
Shown play_the_start() {
  Shown s;
  script_release_all_keys();
  script_set_key(VK_RETURN, true);
  game_frame();
  script_release_all_keys();
  const uint32_t call_tick = frame_start_tick;
  s.call_ms = uint32_t(sound_duration_ms(here_we_go_sound));
  for (int i = 0; i < FRAMES_AFTER; ++i) {
    game_frame();
    s.caption.push_back(bool(shows_file(CAPTION, CAPTION_X, CAPTION_Y)));
    s.since_call.push_back(frame_start_tick - call_tick);
  }
  return s;
}
}  // namespace

TEST_P(Captions, TheCaptionShowsExactlyWhileTheCallPlays) {
  ASSERT_EQ(game_state, STATE_TITLE);
  game_frame();
  EXPECT_FALSE(shows_file(CAPTION, CAPTION_X, CAPTION_Y)) << "no call yet, no caption";
  const Shown s = play_the_start();
  ASSERT_EQ(game_state, STATE_LEVEL1);
  EXPECT_EQ(plays_of(here_we_go_sound), 1u);
  ASSERT_GT(s.call_ms, 2 * frame_period_ms()) << "a call of a few frames at least";
  ASSERT_LT(s.call_ms, FRAMES_AFTER * frame_period_ms()) << "and one that ends in the frames run";
  int shown = 0;
  for (size_t i = 0; i < s.caption.size(); ++i) {
    EXPECT_EQ(s.caption[i], s.since_call[i] < s.call_ms)
        << "the frame " << s.since_call[i] << " ms after a call of " << s.call_ms << " ms";
    shown += s.caption[i];
  }
  const int period = int(frame_period_ms());
  EXPECT_EQ(shown, (int(s.call_ms) + period - 1) / period - 1);
}

INSTANTIATE_TEST_SUITE_P(AtFullAndHalfSpeed, Captions, ::testing::Values(100, 50));

TEST_F(NoCaptions, WithCaptionsOffNoCaptionShows) {
  const Shown s = play_the_start();
  ASSERT_EQ(game_state, STATE_LEVEL1);
  EXPECT_EQ(plays_of(here_we_go_sound), 1u);
  for (size_t i = 0; i < s.caption.size(); ++i) EXPECT_FALSE(s.caption[i]) << i;
}
