// Without a working sound device the game plays silently: one line says so, and every table
// keeps its results and ids.
#include <cstdlib>

#include "audio/music.h"
#include "audio/sound.h"
#include "fixtures.h"
#include "platform/audio/mixer.h"

namespace {

// Points SDL at a driver that does not exist, so the device fails to open, then drives the sound
// and music tables over a silent one. Files are still parsed, ids handed out and plays accepted,
// but nothing ever reports itself as playing. The driver variable has to be set before a test
// opens a device, and teardown drops the songs and the synthesizer before the sound device.
class NoDeviceTest : public AudioFiles {
 protected:
  void SetUp() override {
    AudioFiles::SetUp();
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  }
  void TearDown() override {
    music_delete_all();
    music_shutdown();
    sound_shutdown();
    AudioFiles::TearDown();
  }
};

// Counts newline characters, so a last line without one is not counted: a result of 1 also shows
// that the message ends its line.
size_t lines_in(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST_F(NoDeviceTest, OneLineSaysSoAndSoundsKeepTheirIds) {
  ::testing::internal::CaptureStderr();
  // Returns 0 for the missing device but still leaves a silent one in direct_sound, which the
  // loads below need.
  EXPECT_EQ(sound_init(), 0);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(lines_in(said), 1u) << said;
  EXPECT_NE(said.find("no sound device"), std::string::npos) << said;
  ASSERT_NE(direct_sound, nullptr);
  EXPECT_TRUE(audio_device_is_silent(direct_sound));

  const std::string wav = write("a.wav", wav_encode(level_samples(500, 0xC0)));
  // Format tag 3 is refused for its format, not for want of a device, and takes no slot: the next
  // good load gets id 1, not 2.
  const std::string broken = write("b.wav", wav_encode(Bytes(8, 0), 11025, 1, 32, 3));
  EXPECT_EQ(sound_load_wav(wav.c_str(), 0xE0), 0);
  EXPECT_EQ(sound_load_wav(broken.c_str(), 0xE0), -1);
  EXPECT_EQ(sound_load_wav(wav.c_str(), 0xE0), 1);
  EXPECT_EQ(sound_table[1].size, 500);
  EXPECT_EQ(sound_play(1, 0), 1);
  EXPECT_EQ(sound_play(1, 0), 1);
  // Both plays are counted although neither is heard.
  EXPECT_EQ(audio_buffer_play_count(sound_table[1].buffer), 2u);
  EXPECT_FALSE(audio_buffer_is_playing(sound_table[1].buffer));
  EXPECT_EQ(sound_delete(0), 1);
  EXPECT_EQ(sound_load_wav(wav.c_str(), 0xE0), 0) << "the deleted slot is free again";
  EXPECT_EQ(sound_init(), 1) << "later calls only reset the table";
  EXPECT_EQ(sound_load_wav(wav.c_str(), 0xE0), 0);
}

// ALSA without a card to open, as on a machine with no sound device: its own lines stay off the
// terminal unless the debugging variable asks for them, and the game's line says it once.
TEST_F(NoDeviceTest, TheSoundLibrariesLinesShowOnlyWhenAskedFor) {
  // Replaces the driver name from SetUp. The device is opened directly below, so that each case
  // opens a new one after its variable is set.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "no_such_pcm", 1);
  struct Case {
    const char* debug;  // the variable's value, null for unset
    bool library_lines;
  } cases[] = {{nullptr, false}, {"0", false}, {"1", true}};
  for (const Case& c : cases) {
    if (c.debug)
      setenv(AUDIO_DEBUG_VARIABLE, c.debug, 1);
    else
      unsetenv(AUDIO_DEBUG_VARIABLE);
    ::testing::internal::CaptureStderr();
    SoundDevice* device = audio_device_open();
    EXPECT_TRUE(audio_device_is_silent(device));
    audio_device_close(device);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string debug = c.debug ? c.debug : "unset";
    EXPECT_EQ(said.find("ALSA lib") != std::string::npos, c.library_lines) << debug << ":\n"
                                                                           << said;
    EXPECT_EQ(said.find("Unknown PCM no_such_pcm") != std::string::npos, c.library_lines) << said;
    if (!c.library_lines) {
      EXPECT_EQ(said,
                "marlo-and-wren: no sound device; the game plays without sound (MW_DEBUG_AUDIO=1 "
                "says why)\n");
    } else {
      EXPECT_NE(said.find("marlo-and-wren: no sound device (ALSA: "), std::string::npos) << said;
    }
  }
  unsetenv(AUDIO_DEBUG_VARIABLE);
  unsetenv("AUDIODEV");
}

TEST_F(NoDeviceTest, SongsKeepTheirIdsAndStates) {
  sound_init();
  ASSERT_EQ(music_init(), 1);
  const std::string song = write("song.mid", one_note_song(4));
  const std::string broken = write("broken.mid", Bytes{'M', 'T', 'h', 'd'});
  // Fills every slot, so the -1 that follows means a full table, not a missing device.
  for (int32_t id = 0; id < MUSIC_SLOTS; ++id) ASSERT_EQ(music_load_midi(song.c_str()), id);
  EXPECT_EQ(music_load_midi(song.c_str()), -1);
  EXPECT_EQ(music_delete_all(), 1);

  EXPECT_EQ(music_load_midi(broken.c_str()), -1);
  ASSERT_EQ(music_load_midi(song.c_str()), 0);
  EXPECT_EQ(music_status(0), 3);
  EXPECT_EQ(music_play(0), 1);
  EXPECT_EQ(current_song, 0);
  // Read before music_status, which writes the state it finds back to the table: the play recorded
  // 2, the query answers 3.
  EXPECT_EQ(music_table[0].state, 2);
  EXPECT_EQ(music_status(0), 3) << "nothing is heard, so nothing is playing";
  EXPECT_EQ(music_stop(0), 1);
  EXPECT_EQ(current_song, -1);
}

}  // namespace
