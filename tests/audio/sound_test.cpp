// The sound table: ids, refused and accepted WAV files, and playing, with SDL's dummy device.
#include "audio/sound.h"

#include <cctype>
#include <optional>
#include <ostream>

#include "fixtures.h"
#include "platform/audio/mixer.h"

namespace {

// Builds WAV files byte by byte, whole or damaged in one chosen place, loads them through the
// sound table and checks the id, the slot's fields and the buffer's play counts. Chunks are nested
// into a RIFF file by small helpers that can declare a size other than the real one. Two
// parameterized suites, one of refused and one of accepted files, share the fixture, which resets
// the table and writes one good file before each test.
constexpr size_t SHORT_SOUND = 1000;
constexpr uint8_t MID_LEVEL = 0x80;

// Appends the value lowest byte first, as RIFF stores its numbers: 11025 is 0x2B11 and becomes 11
// 2B 00 00.
void put32(Bytes& b, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) b.push_back(uint8_t(v >> shift));
}

// A chunk; declared overrides the size written in its header.
Bytes chunk(const char* id, const Bytes& body, std::optional<uint32_t> declared = {}) {
  // Copies exactly four characters, so a shorter id needs its padding space, as in "fmt ".
  Bytes b(id, id + 4);
  // The size leaves out the 8-byte header and the padding byte: a 3-byte body declares 3 but takes
  // 8 + 3 + 1 = 12 bytes.
  put32(b, declared.value_or(uint32_t(body.size())));
  b.insert(b.end(), body.begin(), body.end());
  if (body.size() & 1) b.push_back(0);
  return b;
}

Bytes riff(const char* form, const std::vector<Bytes>& chunks,
           std::optional<uint32_t> declared = {}) {
  // The form's four letters belong to the RIFF body and count in its size: with the 26-byte format
  // chunk and the 1008-byte data chunk that makes 4 + 26 + 1008 = 1038.
  Bytes body(form, form + 4);
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return chunk("RIFF", body, declared);
}

// The 18-byte format record.
Bytes format_record(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  // Bytes in one frame over all channels: 1 for 8-bit mono, 4 for 16-bit stereo. The byte rate
  // below is this times the sample rate.
  const uint16_t block = uint16_t(channels * bits / 8);
  Bytes b{uint8_t(tag), uint8_t(tag >> 8), uint8_t(channels), uint8_t(channels >> 8)};
  put32(b, rate);
  put32(b, rate * block);
  // The two closing zeros are the length of an extension that is not there; they make the record
  // 18 bytes instead of 16.
  b.insert(b.end(), {uint8_t(block), uint8_t(block >> 8), uint8_t(bits), uint8_t(bits >> 8), 0, 0});
  return b;
}

// These constants are initialized in the order they stand in, so SAMPLES has to stay above DATA,
// and both chunks above GOOD_FILE, which is put together from them.
const Bytes PCM_FORMAT = chunk("fmt ", format_record(1, 1, 11025, 8));
const Bytes SAMPLES = level_samples(SHORT_SOUND, 0xC0);
const Bytes DATA = chunk("data", SAMPLES);

// n must not be more than the size of b, or the copy reads past its end.
Bytes first_bytes(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + n); }

// A test name from a case's description.
template <typename Case>
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  // GoogleTest takes only letters, digits and underscores in these names, and each must be unique
  // in its suite, so two descriptions may not differ in punctuation alone. The cast keeps a
  // negative char away from isalnum.
  for (const char* c = info.param.what; *c; ++c) name += std::isalnum(uint8_t(*c)) ? *c : '_';
  return name;
}

class SoundTest : public AudioFiles {
 protected:
  void SetUp() override {
    AudioFiles::SetUp();
    // If this fails, GoogleTest skips the test body but still runs TearDown.
    ASSERT_EQ(sound_init(), 1);
    good = write("good.wav", wav_encode(SAMPLES));
  }
  void TearDown() override {
    sound_shutdown();
    AudioFiles::TearDown();
  }
  std::string good;
};

TEST_F(SoundTest, LoadsTakeTheLowestFreeSlot) {
  EXPECT_EQ(sound_load_wav(good.c_str(), 0xE0), 0);
  EXPECT_EQ(sound_load_wav(good.c_str(), 0xE0), 1);
  const SoundSlot& first = sound_table[0];
  EXPECT_NE(first.buffer, nullptr);
  EXPECT_EQ(first.state, 1);
  EXPECT_EQ(first.rate, 11025);
  EXPECT_EQ(first.size, int32_t(SHORT_SOUND));
  EXPECT_EQ(sound_table[1].id, 1);

  // A deleted slot is free again, so that a sound deleted and loaded again at every level's
  // set-up never uses up the table.
  EXPECT_EQ(sound_delete(0), 1);
  EXPECT_EQ(sound_table[0].buffer, nullptr);
  EXPECT_EQ(sound_table[0].state, 0);
  EXPECT_EQ(sound_play(0, 0), 1) << "a deleted sound plays nothing and reports success";
  // Twice as many rounds as there are slots: if a delete did not give its slot back, the table
  // would run out before the loop ends.
  for (int round = 0; round < 2 * SOUND_SLOTS; ++round) {
    ASSERT_EQ(sound_load_wav(good.c_str(), 0xE0), 0) << "round " << round;
    ASSERT_EQ(sound_delete(0), 1);
  }
  EXPECT_EQ(sound_load_wav(good.c_str(), 0xE0), 0);

  // Only a new reset frees the slots again, releasing every buffer.
  EXPECT_EQ(sound_init(), 1);
  for (int32_t id = 0; id < SOUND_SLOTS; ++id) {
    EXPECT_EQ(sound_table[id].buffer, nullptr);
    EXPECT_EQ(sound_table[id].state, 0);
    // A reset clears the slot but keeps its id equal to its index.
    EXPECT_EQ(sound_table[id].id, id);
  }
  EXPECT_EQ(sound_load_wav(good.c_str(), 0xE0), 0);
}

TEST_F(SoundTest, AFullTableRefusesAndIdsOutsideItAreIgnored) {
  for (int32_t id = 0; id < SOUND_SLOTS; ++id) ASSERT_EQ(sound_load_wav(good.c_str(), 0xE0), id);
  EXPECT_EQ(sound_load_wav(good.c_str(), 0xE0), -1);
  // The nearest ids on either side of the table. They report success like a valid id, so the
  // return value alone does not tell whether anything was done.
  for (int32_t id : {-1, SOUND_SLOTS}) {
    EXPECT_EQ(sound_play(id, 0), 1);
    EXPECT_EQ(sound_stop(id), 1);
    EXPECT_EQ(sound_delete(id), 1);
  }
  // No slot was played in place of the ids outside the table.
  for (const SoundSlot& slot : sound_table) EXPECT_EQ(audio_buffer_play_count(slot.buffer), 0u);
}

struct RefusedFile {
  const char* what;
  std::optional<Bytes> bytes;  // none: the file does not exist
};

// GoogleTest finds this by the argument's type and prints the description where it would otherwise
// dump the value's contents.
void PrintTo(const RefusedFile& c, std::ostream* os) { *os << c.what; }

class SoundRefusedFile : public SoundTest, public ::testing::WithParamInterface<RefusedFile> {};

TEST_P(SoundRefusedFile, ReturnsMinusOneAndLeavesTheSlotFree) {
  const RefusedFile& c = GetParam();
  // An empty Bytes still writes a file of no length; only a missing value leaves the file out.
  const std::string name = c.bytes ? write("refused.wav", *c.bytes) : path("missing.wav");
  EXPECT_EQ(sound_load_wav(name.c_str(), 0xE0), -1);
  EXPECT_EQ(sound_table[0].state, 0);
  EXPECT_EQ(sound_table[0].buffer, nullptr);
  // Getting id 0 proves that the refused file did not use up the slot.
  EXPECT_EQ(sound_load_wav(good.c_str(), 0xE0), 0);
}

const Bytes GOOD_FILE = riff("WAVE", {PCM_FORMAT, DATA});
// Chosen so that 32-bit sums wrap: with the 8-byte header and the padding byte of an odd size it
// comes to exactly 2^32, which is 0, and a reader adding in 32 bits would stay on the same chunk.
constexpr uint32_t NEAR_4_GIB = 0xFFFFFFF7;

// The cuts count from the file's start: 12 bytes of RIFF header and form, then a format chunk of 8
// + 18 = 26. So 10 ends inside the form, 12 + 8 + 10 leaves 10 of the record's 18 bytes, and 12 +
// 26 + 4 leaves the data chunk its id but no size. In the last case the RIFF chunk declares 4 + 26
// = 30 bytes and so ends where the data chunk begins, although the data is in the file.
INSTANTIATE_TEST_SUITE_P(
    Sound, SoundRefusedFile,
    ::testing::Values(
        RefusedFile{"missing", std::nullopt}, RefusedFile{"empty", Bytes{}},
        RefusedFile{"floating point format tag 3", wav_encode(Bytes(400, 0), 11025, 1, 32, 3)},
        RefusedFile{"LIST chunk before the format chunk",
                    riff("WAVE", {chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 2, 0,
                                                      0, 0, 'x', 0}),
                                  PCM_FORMAT, DATA})},
        RefusedFile{"no data chunk", riff("WAVE", {PCM_FORMAT})},
        RefusedFile{"another RIFF form", riff("AVI ", {PCM_FORMAT, DATA})},
        RefusedFile{"RIFF form nested in another chunk", chunk("RIFX", GOOD_FILE)},
        RefusedFile{"cut inside the RIFF header", first_bytes(GOOD_FILE, 10)},
        RefusedFile{"cut inside the format record", first_bytes(GOOD_FILE, 12 + 8 + 10)},
        RefusedFile{"cut inside the data chunk header", first_bytes(GOOD_FILE, 12 + 26 + 4)},
        RefusedFile{"format chunk size near 4 GiB",
                    riff("WAVE", {chunk("fmt ", format_record(1, 1, 11025, 8), NEAR_4_GIB), DATA})},
        RefusedFile{"chunk before the data with a size near 4 GiB",
                    riff("WAVE", {PCM_FORMAT, chunk("junk", Bytes(8, 0), NEAR_4_GIB), DATA})},
        RefusedFile{"data chunk past the end of the RIFF chunk",
                    riff("WAVE", {PCM_FORMAT, DATA}, uint32_t(4 + PCM_FORMAT.size()))}),
    case_name<RefusedFile>);

struct AcceptedFile {
  const char* what;
  Bytes bytes;
  int32_t rate;
  // In bytes, not frames: the 16-bit stereo case expects 2000 for its 500 frames.
  int32_t size;
};

void PrintTo(const AcceptedFile& c, std::ostream* os) { *os << c.what; }

class SoundAcceptedFile : public SoundTest, public ::testing::WithParamInterface<AcceptedFile> {};

TEST_P(SoundAcceptedFile, LoadsWithItsOwnRateAndTheBytesThatAreThere) {
  const AcceptedFile& c = GetParam();
  const std::string name = write("accepted.wav", c.bytes);
  ASSERT_EQ(sound_load_wav(name.c_str(), 0xE0), 0);
  EXPECT_NE(sound_table[0].buffer, nullptr);
  EXPECT_EQ(sound_table[0].rate, c.rate);
  EXPECT_EQ(sound_table[0].size, c.size);
}

// A size that is too large is cut to what the file holds: 5000 declared over 1000 bytes loads as
// 1000. A RIFF size that is too large is accepted as well, unlike the one in the refused files
// that ends before the data.
INSTANTIATE_TEST_SUITE_P(
    Sound, SoundAcceptedFile,
    ::testing::Values(
        AcceptedFile{"16-bit stereo 22050 Hz", wav_encode(Bytes(2000, 0x40), 22050, 2, 16), 22050,
                     2000},
        AcceptedFile{"16-byte format chunk", wav_encode(SAMPLES, 11025, 1, 8, 1, 16), 11025,
                     int32_t(SHORT_SOUND)},
        AcceptedFile{"first chunk read as the format whatever its id",
                     riff("WAVE", {chunk("JUNK", format_record(1, 1, 8000, 8)), DATA}), 8000,
                     int32_t(SHORT_SOUND)},
        AcceptedFile{"odd-sized chunk padded before the data",
                     riff("WAVE", {PCM_FORMAT, chunk("fact", Bytes{1, 2, 3}), DATA}), 11025,
                     int32_t(SHORT_SOUND)},
        AcceptedFile{"data size past the end of the file",
                     riff("WAVE", {PCM_FORMAT, chunk("data", SAMPLES, 5000)}), 11025,
                     int32_t(SHORT_SOUND)},
        AcceptedFile{"data size near 4 GiB",
                     riff("WAVE", {PCM_FORMAT, chunk("data", SAMPLES, NEAR_4_GIB)}), 11025,
                     int32_t(SHORT_SOUND)},
        AcceptedFile{"RIFF size near 4 GiB", riff("WAVE", {PCM_FORMAT, DATA}, NEAR_4_GIB), 11025,
                     int32_t(SHORT_SOUND)}),
    case_name<AcceptedFile>);

TEST_F(SoundTest, ASoundTooShortForABufferTakesTheSlotWithoutOne) {
  const std::string tiny = write("tiny.wav", wav_encode(Bytes{MID_LEVEL, MID_LEVEL}));
  // Unlike a refused file, this returns -1 and still marks the slot as taken, so the next load
  // gets id 1.
  EXPECT_EQ(sound_load_wav(tiny.c_str(), 0xE0), -1);
  EXPECT_EQ(sound_table[0].state, 1);
  EXPECT_EQ(sound_table[0].buffer, nullptr);
  EXPECT_EQ(sound_load_wav(good.c_str(), 0xE0), 1);
}

TEST_F(SoundTest, PlayingAgainRestartsOnlyThatSound) {
  // Four seconds of sound, so that neither copy ends by itself while the test checks what is
  // playing.
  const std::string long_sound = write("long.wav", wav_encode(level_samples(4 * 11025, 0xA0)));
  ASSERT_EQ(sound_load_wav(long_sound.c_str(), 0xE0), 0);
  ASSERT_EQ(sound_load_wav(long_sound.c_str(), 0xE0), 1);
  // These pointers serve only until sound_delete_all, after which no slot holds a buffer.
  SoundBuffer* a = sound_table[0].buffer;
  SoundBuffer* b = sound_table[1].buffer;

  EXPECT_EQ(sound_play(0, 0), 1);
  EXPECT_EQ(sound_play(1, 0), 1);
  EXPECT_EQ(sound_play(0, 0), 1);
  EXPECT_EQ(audio_buffer_play_count(a), 2u);
  EXPECT_EQ(audio_buffer_play_count(b), 1u);
  EXPECT_TRUE(audio_buffer_is_playing(a));
  EXPECT_TRUE(audio_buffer_is_playing(b)) << "restarting one sound leaves the other playing";

  EXPECT_EQ(sound_stop(0), 1);
  EXPECT_FALSE(audio_buffer_is_playing(a));
  EXPECT_TRUE(audio_buffer_is_playing(b));
  EXPECT_EQ(sound_stop_all(), 1);
  EXPECT_FALSE(audio_buffer_is_playing(b));

  EXPECT_EQ(audio_buffer_looped_play_count(a), 0u);
  // Counts add up over stops: this is the second play of b but its first looped one, while a was
  // played twice without the loop flag.
  EXPECT_EQ(sound_play(1, 1), 1);
  EXPECT_EQ(audio_buffer_looped_play_count(b), 1u) << "flag 1 loops the sound";
  EXPECT_EQ(audio_buffer_play_count(b), 2u);
  EXPECT_EQ(sound_delete_all(), 1);
  for (const SoundSlot& slot : sound_table) EXPECT_EQ(slot.buffer, nullptr);
}

TEST_F(SoundTest, AfterShutdownTheTableStillAnswersWithoutADevice) {
  ASSERT_EQ(sound_load_wav(good.c_str(), 0xE0), 0);
  EXPECT_EQ(sound_shutdown(), 1);
  EXPECT_EQ(direct_sound, nullptr);
  EXPECT_EQ(sound_table[0].buffer, nullptr);
  // The device is made on the first call only; later loads find none to hold their buffers.
  EXPECT_EQ(sound_init(), 1);
  // The load fails for want of a device but keeps the slot, as a sound too short for a buffer
  // does; playing that slot then does nothing and reports success.
  EXPECT_EQ(sound_load_wav(good.c_str(), 0xE0), -1);
  EXPECT_EQ(sound_table[0].state, 1);
  EXPECT_EQ(sound_play(0, 0), 1);
}

}  // namespace
