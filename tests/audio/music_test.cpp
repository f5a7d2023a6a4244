// The song table and its states, with SDL's dummy device and the real synthesizer.
#include "audio/music.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "audio/sound.h"
#include "fixtures.h"
#include "platform/audio/mixer.h"

namespace {

constexpr int32_t EMPTY = 0, LOADED = 1, PLAYING = 2, STOPPED = 3;
// Long enough that no song ends while a test looks at it.
constexpr uint32_t LONG_SONG_QUARTERS = 120;

class MusicTest : public AudioFiles {
 protected:
  void SetUp() override {
    AudioFiles::SetUp();
    song = write("song.mid", one_note_song(LONG_SONG_QUARTERS));
  }
  void start() {
    ASSERT_EQ(sound_init(), 1);
    ASSERT_EQ(music_init(), 1);
  }
  void TearDown() override {
    music_delete_all();
    music_shutdown();
    sound_shutdown();
    AudioFiles::TearDown();
  }
  std::string song;
};

TEST_F(MusicTest, ASongNeverPlayedReportsStopped) {
  start();
  ASSERT_EQ(music_load_midi(song.c_str()), 0);
  EXPECT_EQ(music_table[0].state, LOADED);
  EXPECT_EQ(music_table[0].segment_state, nullptr);
  EXPECT_EQ(music_status(0), STOPPED);
  EXPECT_EQ(music_table[0].state, STOPPED);
}

TEST_F(MusicTest, PlayingBWhileAPlaysStopsA) {
  start();
  ASSERT_EQ(music_load_midi(song.c_str()), 0);
  ASSERT_EQ(music_load_midi(song.c_str()), 1);
  EXPECT_EQ(music_play(0), 1);
  EXPECT_EQ(current_song, 0);
  EXPECT_EQ(music_status(0), PLAYING);

  EXPECT_EQ(music_play(1), 1);
  EXPECT_EQ(current_song, 1);
  EXPECT_EQ(music_table[0].state, STOPPED) << "A was stopped through the table";
  EXPECT_EQ(music_status(0), STOPPED);
  EXPECT_EQ(music_status(1), PLAYING);

  EXPECT_EQ(music_stop(1), 1);
  EXPECT_EQ(current_song, -1);
  EXPECT_EQ(music_status(1), STOPPED);
}

TEST_F(MusicTest, StoppingASongThatIsNotCurrentStillClearsTheCurrentSong) {
  start();
  ASSERT_EQ(music_load_midi(song.c_str()), 0);
  ASSERT_EQ(music_load_midi(song.c_str()), 1);
  ASSERT_EQ(music_play(0), 1);

  EXPECT_EQ(music_stop(1), 1);
  EXPECT_EQ(current_song, -1);
  EXPECT_EQ(music_table[1].state, STOPPED);
  EXPECT_EQ(music_status(0), PLAYING) << "stopping B leaves A playing";

  // With no current song the next play stops nothing through the table.
  EXPECT_EQ(music_play(1), 1);
  EXPECT_EQ(current_song, 1);
  EXPECT_EQ(music_table[0].state, PLAYING);
}

TEST_F(MusicTest, EmptySlotsAndIdsOutsideTheTableAreRefused) {
  start();
  ASSERT_EQ(music_load_midi(song.c_str()), 0);
  ASSERT_EQ(music_play(0), 1);
  for (int32_t id : {-1, 1, MUSIC_SLOTS}) {
    EXPECT_EQ(music_play(id), 0) << id;
    EXPECT_EQ(music_stop(id), 0) << id;
    EXPECT_EQ(music_status(id), EMPTY) << id;
  }
  EXPECT_EQ(current_song, 0);
  EXPECT_EQ(music_status(0), PLAYING);
}

TEST_F(MusicTest, DeleteAllEmptiesEverySlotAndTheNextLoadGetsIdZero) {
  start();
  ASSERT_EQ(music_load_midi(song.c_str()), 0);
  ASSERT_EQ(music_load_midi(song.c_str()), 1);
  // Each play replaces the last one's state; the leak checker at exit fails the test if a
  // replaced one is not released.
  ASSERT_EQ(music_play(1), 1);
  ASSERT_EQ(music_play(1), 1);
  ASSERT_EQ(music_play(0), 1);

  EXPECT_EQ(music_delete_all(), 1);
  for (int32_t id = 0; id < MUSIC_SLOTS; ++id) {
    EXPECT_EQ(music_status(id), EMPTY) << id;
    EXPECT_EQ(music_table[id].segment, nullptr);
    EXPECT_EQ(music_table[id].segment_state, nullptr);
    EXPECT_EQ(music_table[id].id, id);
  }
  EXPECT_EQ(current_song, 0) << "deleting leaves the current-song mark alone";
  EXPECT_EQ(music_load_midi(song.c_str()), 0);
  EXPECT_EQ(music_play(0), 1) << "the old mark names a slot that stops harmlessly";
}

TEST_F(MusicTest, FilesThatAreNoSongLeaveTheSlotEmpty) {
  start();
  const Bytes midi = one_note_song(1);
  for (const std::string& name :
       {path("missing.mid"), write("sound.mid", wav_encode(Bytes(100, 0x80))),
        write("cut.mid", Bytes(midi.begin(), midi.begin() + 10))}) {
    EXPECT_EQ(music_load_midi(name.c_str()), -1) << name;
    EXPECT_EQ(music_table[0].state, EMPTY);
  }
  EXPECT_EQ(music_load_midi(song.c_str()), 0);
}

// A song whose tracks are not all there is named with what is missing, and handed on to the
// synthesizer, which plays what there is.
TEST_F(MusicTest, ACutSongIsNamedWithWhatIsMissing) {
  start();
  const Bytes whole = one_note_song(LONG_SONG_QUARTERS);
  constexpr size_t TRACK_DATA_AT = 14 + 8;  // after the header chunk and the track's own header
  const size_t track_bytes = whole.size() - TRACK_DATA_AT;
  Bytes two_announced = whole;
  two_announced[11] = 2;
  const struct {
    std::string file;
    std::string said;
  } cases[] = {
      {write("cut.mid", Bytes(whole.begin(), whole.end() - 3)),
       "cut.mid: track 1 of 1 cut short: " + std::to_string(track_bytes - 3) + " of " +
           std::to_string(track_bytes) + " bytes"},
      {write("one-of-two.mid", two_announced), "one-of-two.mid: cut short: 1 of 2 tracks"},
  };
  for (const auto& c : cases) {
    ::testing::internal::CaptureStderr();
    music_load_midi(c.file.c_str());
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("marlo-and-wren: " + c.file.substr(0, c.file.rfind('/') + 1) + c.said),
              std::string::npos)
        << said;
    music_delete_all();
  }
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(music_load_midi(song.c_str()), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a whole song is not named";
}

// A soundfont setting that names a folder gets a line of the game's own, naming the song as it is
// on disk, and the synthesizer is never handed the folder.
TEST_F(MusicTest, ASoundfontThatIsAFolderIsNamedAndNotHandedOn) {
  std::filesystem::create_directory(path("fonts"));
  setenv("SDL_SOUNDFONTS", path("fonts").c_str(), 1);
  start();
  std::string game_name = song;
  for (char& c : game_name) c = c == '/' ? '\\' : c;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(music_load_midi(game_name.c_str()), -1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "marlo-and-wren: no soundfont to play " + song + " with: " + path("fonts") +
                      ": a folder, not a file\n");
  EXPECT_EQ(music_table[0].state, EMPTY);
}

long threads() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                       std::filesystem::directory_iterator());
}

// The synthesizer's soundfont is read by one thread: no team of workers is left behind, spinning
// and then idle, one for each core.
TEST_F(MusicTest, TheSoundfontIsReadWithoutATeamOfThreads) {
  start();
  const auto before = threads();
  ASSERT_EQ(music_load_midi(song.c_str()), 0);
  ASSERT_EQ(music_play(0), 1) << "waits for the synthesizer";
  EXPECT_EQ(threads(), before);
}

// A sound buffer refused for want of a mixer channel frees its chunk only once the synthesizer's
// thread, still reading the soundfont, is done: the mixer takes one call at a time.
TEST_F(MusicTest, ABufferRefusedForWantOfAChannelWaitsForTheSynthesizer) {
  start();
  const long before = threads();
  ASSERT_EQ(music_load_midi(song.c_str()), 0);
  const Bytes samples = level_samples(64, 200);
  std::vector<SoundBuffer*> made;
  SoundBuffer* buffer;
  while (made.size() <= SOUND_SLOTS &&
         (buffer = audio_buffer_create(direct_sound, samples.data(), samples.size())) != nullptr)
    made.push_back(buffer);
  EXPECT_EQ(made.size(), size_t(SOUND_SLOTS)) << "one buffer for each mixer channel";
  EXPECT_EQ(threads(), before) << "the refusal did not wait for the synthesizer's thread";
  for (SoundBuffer* b : made) audio_buffer_release(b);
}

TEST_F(MusicTest, SdlSoundfontsChoosesTheSoundfont) {
  setenv("SDL_SOUNDFONTS", path("no-such.sf2").c_str(), 1);
  start();
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(music_load_midi(song.c_str()), -1);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no soundfont"), std::string::npos) << said;
  EXPECT_EQ(music_table[0].state, EMPTY);

  const std::string other = path("other.sf2");
  std::filesystem::create_symlink(AUDIO_DEFAULT_SOUNDFONTS[0], other);
  setenv("SDL_SOUNDFONTS", other.c_str(), 1);
  music_shutdown();
  ASSERT_EQ(music_init(), 1);
  EXPECT_EQ(music_load_midi(song.c_str()), 0);
}

// Any one of the soundfont packages the game's package depends on gives the music.
TEST(Soundfont, TheFirstReadableCandidateIsChosenElseAllAreNamed) {
  const std::string folder =
      std::filesystem::temp_directory_path() / ("mw-sf-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string missing = folder + "/missing.sf2", second = folder + "/second.sf2",
                    third = folder + "/third.sf3";
  for (const std::string& p : {second, third}) std::fclose(std::fopen(p.c_str(), "wb"));
  const char* const candidates[] = {missing.c_str(), second.c_str(), third.c_str()};
  EXPECT_EQ(audio_choose_soundfont(candidates, 3), second);
  EXPECT_EQ(audio_choose_soundfont(candidates + 2, 1), third);
  std::filesystem::remove_all(folder);
  EXPECT_EQ(audio_choose_soundfont(candidates, 3), missing + ";" + second + ";" + third);
}

}  // namespace
