// What reaches the output: SDL's disk audio driver writes the mixed sound to a file, which the
// tests read back.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "fixtures.h"
#include "platform/audio/mixer.h"
#include "platform/audio/volume.h"

namespace {

// The device runs at four times the buffers' rate.
constexpr size_t FRAMES_PER_SAMPLE = 4;
// Runs shorter than this are the resampler's ripple where a level changes.
constexpr size_t STEADY_FRAMES = 256;
// Enough output that a sound started before it has been mixed for several buffers.
constexpr size_t A_FEW_BUFFERS = 8 * 1024;

class OutputTest : public AudioFiles {
 protected:
  void SetUp() override {
    AudioFiles::SetUp();
    capture = path("output.raw");
    capture_output_to(capture);
    ASSERT_EQ(sound_init(), 1);
  }
  void close_all() {
    music_delete_all();
    music_shutdown();
    sound_shutdown();
  }
  // Closes the device, so that the capture file is complete, and reads it back. A mono sound
  // is the same on both channels.
  std::vector<int16_t> finish_mono() {
    close_all();
    std::vector<int16_t> left = captured_channel(capture, 0);
    EXPECT_TRUE(left == captured_channel(capture, 1)) << "the channels differ";
    return left;
  }
  void TearDown() override {
    close_all();
    AudioFiles::TearDown();
  }
  int32_t load(const std::string& name, const Bytes& samples) {
    return sound_load_wav(write(name, wav_encode(samples)).c_str(), 0xE0);
  }
  template <typename Done>
  void wait_until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done()) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "still playing";
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  std::string capture;
};

Bytes concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(OutputTest, ASoundsSamplesReachTheOutputInOrder) {
  constexpr uint8_t HIGH = 0xC0, LOW = 0x60;
  constexpr size_t HALF = 1024;
  const int32_t id =
      load("two-levels.wav", concat(level_samples(HALF, HIGH), level_samples(HALF, LOW)));
  ASSERT_EQ(id, 0);
  ASSERT_EQ(sound_play(id, 0), 1);
  wait_until([&] { return !audio_buffer_is_playing(sound_table[id].buffer); });
  wait_for_output_frames(capture, A_FEW_BUFFERS);

  std::vector<LevelRun> runs = steady_runs(finish_mono(), STEADY_FRAMES);
  // The sound may have been started before the device wrote anything.
  if (!runs.empty() && runs.front().level == 0) runs.erase(runs.begin());
  ASSERT_EQ(levels_of(runs), (std::vector<int>{expected_level(HIGH), expected_level(LOW), 0}));
  for (size_t i : {0, 1}) {
    EXPECT_NEAR(double(runs[i].frames), double(HALF * FRAMES_PER_SAMPLE), double(STEADY_FRAMES))
        << "run " << i;
  }
}

TEST_F(OutputTest, ALoopedSoundRepeatsUntilStopped) {
  constexpr uint8_t HIGH = 0xB0, LOW = 0x50;
  constexpr size_t HALF = 1024;
  const int32_t id = load("loop.wav", concat(level_samples(HALF, HIGH), level_samples(HALF, LOW)));
  ASSERT_EQ(sound_play(id, 1), 1);
  wait_for_output_frames(capture, 4 * 2 * HALF * FRAMES_PER_SAMPLE);
  EXPECT_TRUE(audio_buffer_is_playing(sound_table[id].buffer));
  ASSERT_EQ(sound_stop(id), 1);
  wait_for_output_frames(capture, A_FEW_BUFFERS);

  std::vector<int> levels = levels_of(steady_runs(finish_mono(), STEADY_FRAMES));
  if (!levels.empty() && levels.front() == 0) levels.erase(levels.begin());
  ASSERT_GE(levels.size(), 7u);
  EXPECT_EQ(levels.back(), 0) << "silence once stopped";
  levels.pop_back();
  // Stopped anywhere in a repetition: the last run may be either half.
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i], expected_level(i % 2 ? LOW : HIGH)) << "run " << i;
  }
}

TEST_F(OutputTest, PlayingASoundAgainRestartsItAndNothingElse) {
  // The restarted sound opens with a level of its own, so each start shows in the output; the
  // other one holds a level underneath all along.
  constexpr uint8_t UNDER = 0x88, OPENING = 0xC0, REST = 0xA0;
  const int32_t under = load("under.wav", level_samples(5 * 11025, UNDER));
  const int32_t restarted =
      load("restarted.wav", concat(level_samples(1024, OPENING), level_samples(2 * 11025, REST)));
  ASSERT_EQ(under, 0);
  ASSERT_EQ(restarted, 1);

  ASSERT_EQ(sound_play(under, 0), 1);
  ASSERT_EQ(sound_play(restarted, 0), 1);
  wait_for_output_frames(capture, A_FEW_BUFFERS);
  ASSERT_EQ(sound_play(restarted, 0), 1);
  wait_for_output_frames(capture, A_FEW_BUFFERS);
  ASSERT_EQ(sound_stop(restarted), 1);
  wait_for_output_frames(capture, A_FEW_BUFFERS);

  std::vector<int> levels = levels_of(steady_runs(finish_mono(), STEADY_FRAMES));
  // Before both sounds are heard: silence, and perhaps a moment of the one below alone.
  const int u = expected_level(UNDER), o = expected_level(OPENING), r = expected_level(REST);
  while (!levels.empty() && (levels.front() == 0 || levels.front() == u))
    levels.erase(levels.begin());
  // After the sounds are released the device may write silence before it closes.
  if (!levels.empty() && levels.back() == 0) levels.pop_back();
  EXPECT_EQ(levels, (std::vector<int>{u + o, u + r, u + o, u + r, u}));
}

// The player's volumes set the mixer's own: a sound going on is heard at its level at 100 (as it
// always was), and not at all at 0 or muted, from the moment each is set.
TEST_F(OutputTest, VolumeZeroAndTheMuteSilenceAPlayingSoundAndOneHundredIsTodaysLevel) {
  constexpr uint8_t HIGH = 0xC0;
  const int32_t id = load("steady.wav", level_samples(11025, HIGH));
  ASSERT_EQ(sound_play(id, 1), 1);
  const auto hold = [&] { wait_for_output_frames(capture, A_FEW_BUFFERS); };
  hold();
  platform_set_volumes(0, 100);
  hold();
  platform_set_volumes(100, 0);  // the music's volume is not the sounds'
  hold();
  platform_set_muted(true);
  hold();
  platform_set_muted(false);
  hold();
  ASSERT_EQ(sound_stop(id), 1);
  hold();
  std::vector<int> levels = levels_of(steady_runs(finish_mono(), STEADY_FRAMES));
  if (!levels.empty() && levels.front() == 0) levels.erase(levels.begin());
  const int heard = expected_level(HIGH);
  EXPECT_EQ(levels, (std::vector<int>{heard, 0, heard, 0, heard, 0}));
}

TEST_F(OutputTest, AMutedOrSilencedSongIsNotHeard) {
  ASSERT_EQ(music_init(), 1);
  const int32_t id = music_load_midi(write("short.mid", one_note_song(1)).c_str());
  for (auto [music_volume, muted] : {std::pair{0, false}, std::pair{100, true}}) {
    platform_set_volumes(100, music_volume);
    platform_set_muted(muted);
    ASSERT_EQ(music_play(id), 1);
    wait_until([&] { return music_status(id) == 3; });
  }
  close_all();
  size_t loud = 0;
  for (int16_t v : captured_channel(capture, 0)) loud += std::abs(v) > 1000;
  EXPECT_EQ(loud, 0u);
}

TEST_F(OutputTest, ASongPlaysToItsEndAndIsHeard) {
  constexpr uint32_t HALF_A_SECOND = 1;  // quarter notes at 120 a minute
  ASSERT_EQ(music_init(), 1);
  const int32_t id = music_load_midi(write("short.mid", one_note_song(HALF_A_SECOND)).c_str());
  ASSERT_EQ(id, 0);
  ASSERT_EQ(music_play(id), 1);
  EXPECT_EQ(music_status(id), 2);
  wait_until([&] { return music_status(id) == 3; });
  EXPECT_EQ(current_song, id) << "a song that ends by itself stays the current one";

  close_all();
  size_t loud = 0;
  for (int16_t v : captured_channel(capture, 0)) loud += std::abs(v) > 1000;
  EXPECT_GT(loud, size_t(44100 / 10)) << "at least a tenth of a second of the note was heard";
}

// Loud 10 ms windows of the output, in order: true where the song is heard.
std::vector<bool> loud_windows(const std::vector<int16_t>& frames) {
  constexpr size_t WINDOW = 441;
  constexpr int LOUD = 1000;
  std::vector<bool> out;
  for (size_t at = 0; at + WINDOW <= frames.size(); at += WINDOW) {
    bool loud = false;
    for (size_t i = at; i < at + WINDOW && !loud; ++i) loud = std::abs(frames[i]) > LOUD;
    out.push_back(loud);
  }
  return out;
}

// Held for a second part way through its one note, the song falls silent, still counts as
// playing (so the timer does not start it again), and goes on from where it stopped: the note is
// heard for as long in all as without the pause, not begun again.
TEST_F(OutputTest, AHeldSongWaitsAndGoesOnWhereItStopped) {
  constexpr uint32_t TWO_SECONDS = 4;  // quarter notes at 120 a minute
  constexpr size_t HEARD_BEFORE = 60;  // windows of 10 ms
  constexpr size_t SECOND = 44100;
  ASSERT_EQ(music_init(), 1);
  const int32_t id = music_load_midi(write("long.mid", one_note_song(TWO_SECONDS)).c_str());
  ASSERT_EQ(id, 0);
  ASSERT_EQ(music_play(id), 1);
  wait_until([&] {
    const std::vector<bool> w = loud_windows(captured_channel(capture, 0));
    return size_t(std::count(w.begin(), w.end(), true)) >= HEARD_BEFORE;
  });
  music_hold(true);
  wait_for_output_frames(capture, SECOND);
  EXPECT_EQ(music_status(id), MUSIC_PLAYING) << "held, not stopped";
  const size_t held_at = captured_channel(capture, 0).size();
  wait_for_output_frames(capture, SECOND);
  music_hold(false);
  wait_until([&] { return music_status(id) == MUSIC_STOPPED; });
  wait_for_output_frames(capture, A_FEW_BUFFERS);

  close_all();
  const std::vector<bool> windows = loud_windows(captured_channel(capture, 0));
  const size_t heard = size_t(std::count(windows.begin(), windows.end(), true));
  // Two seconds of the note and its fading, against at least 2.6 s for a song begun again.
  EXPECT_GT(heard, 180u) << "loud windows";
  EXPECT_LT(heard, 240u) << "loud windows";
  // The second that was written while held, well after the hold, is silent.
  const size_t from = held_at / 441, to = std::min(windows.size(), from + 90);
  ASSERT_LT(from, to);
  EXPECT_EQ(std::count(windows.begin() + long(from), windows.begin() + long(to), true), 0);
}

}  // namespace
