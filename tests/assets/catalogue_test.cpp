// Every file the game loads, loaded the way the game loads it, from the generated folders beside
// the game (the tests run in the build folder).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "formats.h"
#include "graphics/bitmap.h"
#include "graphics/display.h"

namespace {

// A numbered family of pictures as the game names them: the format is filled with "%i" from
// first to last.
struct Family {
  const char* format;
  // Both are 0 for a single file, whose format has no "%i": the loops over first to last then run
  // once.
  int first, last;
  int width, height;
};

// Backdrops, title heroes, markers, digits, the pause banner and the window's icon at start-up;
// in-game heroes and the bear (Level 1); worms (Level 2); plane and submarine (Level 3); rats
// (Level 4); hook and evil fish (Level 5); the start call's caption.
const Family kPictures[] = {
    {"images\\menu.bmp", 0, 0, 640, 480},
    {"images\\l1.bmp", 0, 0, 640, 480},
    {"images\\you_lose.bmp", 0, 0, 640, 480},
    {"images\\you_win.bmp", 0, 0, 640, 480},
    {"images\\l2_above.bmp", 0, 0, 640, 480},
    {"images\\l2_under.bmp", 0, 0, 640, 480},
    {"images\\city.bmp", 0, 0, 640, 480},
    {"images\\city_under.bmp", 0, 0, 640, 480},
    {"images\\sewers.bmp", 0, 0, 640, 480},
    {"images\\muckywater.bmp", 0, 0, 640, 480},
    {"images\\fish_above.bmp", 0, 0, 640, 480},
    {"images\\fish_under.bmp", 0, 0, 640, 480},
    {"images\\Marlo\\marlo_r0%i.bmp", 1, 7, 160, 120},
    {"images\\Marlo\\marlo_l0%i.bmp", 1, 7, 160, 120},
    {"images\\Wren\\wren_r0%i.bmp", 1, 7, 160, 120},
    {"images\\Wren\\wren_l0%i.bmp", 1, 7, 160, 120},
    {"images\\LS\\ls%i.bmp", 1, 15, 64, 48},
    {"images\\numbers.bmp", 0, 0, 320, 16},
    {"images\\paused.bmp", 0, 0, 320, 56},
    {"images\\icon.bmp", 0, 0, 64, 64},
    {"images\\MarloS\\marlo_r0%i.bmp", 1, 7, 64, 48},
    {"images\\MarloS\\marlo_l0%i.bmp", 1, 7, 64, 48},
    {"images\\WrenS\\wren_r0%i.bmp", 1, 7, 64, 48},
    {"images\\WrenS\\wren_l0%i.bmp", 1, 7, 64, 48},
    {"images\\bear\\bear0%i.bmp", 1, 7, 128, 96},
    {"images\\worm\\evil0%i.bmp", 1, 7, 64, 48},
    {"images\\worm\\good0%i.bmp", 1, 7, 64, 48},
    {"images\\Plane\\planeR0%i.bmp", 1, 7, 160, 56},
    {"images\\Plane\\planeL0%i.bmp", 1, 7, 160, 56},
    {"images\\Submarine\\subR0%i.bmp", 1, 7, 160, 120},
    {"images\\Submarine\\subL0%i.bmp", 1, 7, 160, 120},
    {"images\\rat\\ratL.bmp", 0, 0, 64, 120},
    {"images\\rat\\ratR.bmp", 0, 0, 64, 120},
    {"images\\Hook\\hook.bmp", 0, 0, 64, 98},
    {"images\\EMarlo\\emarlor0%i.bmp", 1, 7, 64, 48},
    {"images\\EMarlo\\emarlol0%i.bmp", 1, 7, 64, 48},
    {"images\\captions\\here_we_go.bmp", 0, 0, 320, 48},
};

const char* const kSounds[] = {"SOUNDS\\here we go.wav", "SOUNDS\\beatL1.wav", "SOUNDS\\beatL2.wav",
                               "SOUNDS\\beatL3.wav", "SOUNDS\\beatL4.wav"};
const char* const kSong = "SOUNDS\\Marlo and Wren Theme Song.mid";

constexpr int32_t kRate = 11025;

// For a single file the number is an argument the format does not use, which snprintf ignores.
// "marlo_r0%i.bmp" with 7 ends in "r07.bmp"; a name longer than 127 characters would be cut to
// fit.
std::string name_of(const Family& f, int n) {
  char name[128];
  std::snprintf(name, sizeof name, f.format, n);
  return name;
}

// The game's names use backslashes; the tests read files and compare folder listings with forward
// slashes. The parameter is a copy, so the caller's string keeps its form.
std::string on_disk(std::string game_name) {
  for (char& c : game_name) {
    if (c == '\\') c = '/';
  }
  return game_name;
}

// A file that cannot be opened comes back empty rather than as an error, so callers judge it by
// its size.
Bytes read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Least significant byte first, as BMP and WAV files store numbers: 36 00 00 00 in hex reads as
// 54. The top byte is widened before its shift, since 0x80 or more shifted by 24 does not fit a
// signed int. Nothing checks the range: at + 3 must lie inside the buffer.
uint32_t le32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

TEST(AssetsCatalogue, EveryPictureLoadsThroughTheGameLoaderAtItsSize) {
  // Set before any load, because the bit count expected below is that of the converted picture.
  pixel_format = 16;
  for (const Family& f : kPictures) {
    for (int n = f.first; n <= f.last; ++n) {
      const std::string name = name_of(f, n);
      SCOPED_TRACE(name);
      Bitmap bitmap = {};
      // An assertion, so the header checks and the reads at fixed offsets below run only on a
      // picture that loaded.
      ASSERT_EQ(bitmap_load(&bitmap, name.c_str()), 1);
      EXPECT_EQ(bitmap.info_header.width, f.width);
      EXPECT_EQ(bitmap.info_header.height, f.height);
      EXPECT_EQ(bitmap.info_header.bit_count, 16) << "a 24-bit picture, converted";
      // The form the loader relies on: uncompressed, unpadded, pixels at the end of the file.
      const Bytes file = read_all(on_disk(name));
      // Three bytes a pixel, as stored on disk and not as converted: a 64 by 48 frame has 9216.
      // Every width in the catalogue is a multiple of 4, so a row of 24-bit pixels already ends on
      // the 4-byte boundary BMP asks for and needs no padding.
      const uint32_t pixel_bytes = uint32_t(f.width) * uint32_t(f.height) * 3;
      EXPECT_EQ(bitmap.info_header.compression, 0u);
      // The size in the header still counts the 24-bit pixels of the file, although the bit count
      // beside it now says 16.
      EXPECT_EQ(bitmap.info_header.image_size, pixel_bytes);
      // Offset 10 of a BMP holds where its pixels start. With a start of 54, a 64 by 48 frame must
      // make a file of exactly 9270 bytes; anything after the pixels fails here.
      EXPECT_EQ(file.size(), le32(file, 10) + pixel_bytes);
      bitmap_unload(&bitmap);
    }
  }
}

TEST(AssetsCatalogue, TheFoldersHoldNothingButTheCatalogue) {
  // A misnamed file shows up twice: missing from the catalogue's side, extra on the disk's.
  std::set<std::string> expected;
  for (const Family& f : kPictures) {
    for (int n = f.first; n <= f.last; ++n) expected.insert(on_disk(name_of(f, n)));
  }
  for (const char* s : kSounds) expected.insert(on_disk(s));
  expected.insert(on_disk(kSong));
  std::set<std::string> found;
  for (const char* folder : {"images", "SOUNDS"}) {
    // Stops the test here, as the iterator below would throw on a folder that does not exist.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      // Folders themselves are not counted, only the files in them. The generic form has forward
      // slashes on every system, which matches what on_disk makes of the game's names.
      if (entry.is_regular_file()) found.insert(entry.path().generic_string());
    }
  }
  EXPECT_EQ(found, expected);
}

// The sound device is opened and closed around each test, so the table starts afresh. When SetUp
// fails its assertion, the test body is skipped but TearDown still runs.
class AssetsSound : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(sound_init(), 1); }
  void TearDown() override { sound_shutdown(); }
};

TEST_F(AssetsSound, EverySoundLoadsAsEightBitMonoAt11025) {
  std::set<Bytes> distinct;
  for (const char* name : kSounds) {
    SCOPED_TRACE(name);
    const int32_t id = sound_load_wav(name, 0xE0);
    // The id indexes sound_table from here on, so a negative one has to end the test.
    ASSERT_GE(id, 0);
    EXPECT_EQ(sound_table[id].rate, kRate);
    const Bytes file = read_all(on_disk(name));
    // Covers the header reads at fixed offsets below, the last of which ends at byte 36.
    ASSERT_GE(file.size(), 46u);
    // With the format chunk at 12 its fields have fixed places: the encoding at 20, the channels
    // at 22, the rate at 24 and the bits per sample at 34.
    EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "fmt ") << "format chunk first";
    EXPECT_EQ(le16(file, 20), 1);  // PCM
    EXPECT_EQ(le16(file, 22), 1);  // mono
    EXPECT_EQ(le32(file, 24), uint32_t(kRate));
    EXPECT_EQ(le16(file, 34), 8);
    // A short call or jingle, not silence.
    const double seconds = double(sound_table[id].size) / kRate;
    // One byte is one sample in 8-bit mono, so size over rate gives seconds: 22050 bytes last 2.
    // The limits allow 5513 to 44099 bytes.
    EXPECT_GT(seconds, 0.5);
    EXPECT_LT(seconds, 4.0);
    // The format chunk's body starts at 20 and its length is at 16; the 8 are the next chunk's
    // name and length. A body of 16 bytes puts the samples at 44, one of 18 at 46. This holds only
    // while the data chunk comes straight after the format chunk.
    const size_t data = 20 + le32(file, 16) + 8;
    const Bytes samples(file.begin() + data, file.begin() + data + sound_table[id].size);
    int loud = 0;
    // Samples of 8 bits are unsigned with silence at 128, so this counts those more than 64 away
    // from it on either side.
    for (const uint8_t s : samples) loud += s < 64 || s > 192;
    EXPECT_GT(loud, 100);
    distinct.insert(samples);
  }
  // The set drops repeats, so two files with the same samples leave it smaller than the list.
  EXPECT_EQ(distinct.size(), std::size(kSounds)) << "every jingle is its own";
}

// Sound comes up before music and goes down after it, the order game_init and game_shutdown keep
// as well.
class AssetsMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sound_init(), 1);
    ASSERT_EQ(music_init(), 1);
  }
  void TearDown() override {
    music_delete_all();
    music_shutdown();
    sound_shutdown();
  }
};

TEST_F(AssetsMusic, TheThemeSongLoads) { EXPECT_EQ(music_load_midi(kSong), 0); }

}  // namespace
