// Files that are not what the game takes them for: something that is not a file in place of a
// picture, a sound or the song is refused at once; a picture of another size, a sound or a song
// cut short is used as it is. Each is named once on stderr, and the game plays on.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "asset_folder.h"
#include "formats.h"

namespace fs = std::filesystem;

namespace {
// An open that blocks (a FIFO with no writer) ends the test here rather than at ctest's far limit.
constexpr unsigned BLOCKED_OPEN_SECONDS = 120;

// Paths from the top of the asset folder, written as the lines on stderr name them, so one
// constant serves both to spoil a file and to look for its message.
constexpr const char* PICTURE = "images/l1.bmp";
constexpr const char* SOUND = "SOUNDS/beatL1.wav";
constexpr const char* SONG = "SOUNDS/Marlo and Wren Theme Song.mid";

struct NotAFile {
  const char* kind;
  const char* said;  // what the game's line says of it
  // Returns void because ASSERT_EQ, which the FIFO's case uses, compiles only in a function that
  // returns void.
  void (*make)(const fs::path& at);
};
// Each kind goes wrong differently if it is read as a file: opening a FIFO for reading waits for a
// writer, a folder gives no bytes, and /dev/zero never comes to an end.
const NotAFile NOT_A_FILE[] = {
    {"FIFO", "a FIFO, not a file",
     [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
    {"folder", "a folder, not a file", [](const fs::path& at) { fs::create_directory(at); }},
    {"device", "a device, not a file",
     [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
};
// GoogleTest finds this through the namespace of NotAFile, so it must stay beside the type;
// without it a failure would print the struct as raw bytes.
void PrintTo(const NotAFile& n, std::ostream* os) { *os << n.kind; }
}  // namespace

class NotAFileTest : public AssetFolderTest, public ::testing::WithParamInterface<NotAFile> {
 protected:
  void SetUp() override {
    // Set before the base set-up so that the limit covers that too. The default action of SIGALRM
    // ends the whole process, not just this test.
    alarm(BLOCKED_OPEN_SECONDS);
    AssetFolderTest::SetUp();
  }
  void TearDown() override {
    AssetFolderTest::TearDown();
    // Cancelled last, so that the base tear-down is still under the limit and the alarm does not
    // run on into the next test.
    alarm(0);
  }
  void spoil(const fs::path& dir) override {
    for (const char* name : {PICTURE, SOUND, SONG}) {
      // The name has to be free first: mkfifo and create_symlink both fail on one that exists. If
      // the entry is a link, fs::remove takes the link and leaves its target.
      fs::remove(dir / name);
      GetParam().make(dir / name);
    }
  }
};

TEST_P(NotAFileTest, InPlaceOfAPictureASoundAndTheSongIsRefusedAtOnceAndNamed) {
  start_game();
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL1);
  // With the first goal marked as taken, standing at 518, 390 wins in the next frame. The other
  // pair, 300, 250, keeps the pursuer away so that the game is not lost instead.
  goal1_taken = 1;
  place(518, 390, 300, 250);
  EXPECT_EQ(game_frame(), 1);
  EXPECT_EQ(won, 1) << "a level without its picture or its sound is still won";

  const std::string err = take_stderr();
  for (const char* name : {PICTURE, SOUND, SONG}) {
    // The first count rules out a second message about the same file, whatever its words; the next
    // one checks that the single message gives the right reason.
    EXPECT_EQ(count_lines_naming(err, name), 1) << name << "\n" << err;
    EXPECT_EQ(count_lines_naming(err, std::string(name) + ": " + GetParam().said), 1) << err;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFileTest, ::testing::ValuesIn(NOT_A_FILE),
                         [](const auto& info) { return std::string(info.param.kind); });

namespace {
// The sum is 46 bytes, the offset of the first sample in the files made by wav_encode here. A cut
// at 46 + 5000 therefore leaves the headers whole and shortens only the samples.
constexpr size_t WAVE_HEADERS = 12 + 8 + 18 + 8;  // RIFF form, format chunk, data chunk header
constexpr size_t WAVE_SAMPLES = 22050, WAVE_KEPT = 5000;

// Gives at most n bytes from the start of the file, or all of it when n is larger. A file that
// does not open gives no bytes, but one whose size cannot be read throws before that.
Bytes first_bytes(const fs::path& file, size_t n) {
  Bytes all(fs::file_size(file));
  FILE* f = std::fopen(file.c_str(), "rb");
  const size_t got = f ? std::fread(all.data(), 1, all.size(), f) : 0;
  if (f) std::fclose(f);
  all.resize(std::min(got, n));
  return all;
}
}  // namespace

class CutAndResizedFileTest : public AssetFolderTest {
 protected:
  void spoil(const fs::path& dir) override {
    fs::remove(dir / PICTURE);
    ASSERT_TRUE(write_file(dir / PICTURE, bmp_encode(10, 10, 24, Bytes(10 * 10 * 3, 0x80))));
    fs::remove(dir / "images/bear/bear01.bmp");
    ASSERT_TRUE(write_file(dir / "images/bear/bear01.bmp",
                           bmp_encode(100, 20, 24, Bytes(100 * 20 * 3, 0x80))));
    const Bytes wave = wav_encode(Bytes(WAVE_SAMPLES, 0x90));
    fs::remove(dir / SOUND);
    // Keeps 5046 bytes. The data chunk's header still promises 22050 samples' bytes, which is what
    // makes the file cut short and not merely a shorter sound.
    ASSERT_TRUE(
        write_file(dir / SOUND, Bytes(wave.begin(), wave.begin() + WAVE_HEADERS + WAVE_KEPT)));
    // The song is read from the generated original, so removing the test folder's entry does not
    // take away the source of the half that is written back.
    const fs::path song = generated(SONG);
    fs::remove(dir / SONG);
    ASSERT_TRUE(write_file(dir / SONG, first_bytes(song, fs::file_size(song) / 2)));
  }
};

TEST_F(CutAndResizedFileTest, EachIsNamedOnceWithWhatIsWrongAndTheGameUsesWhatIsThere) {
  // Later starts load the bear's pictures again and each return to the title reloads the level's
  // sound. Playing several games thus shows that a file met repeatedly is still named only once.
  for (int game = 0; game < 2; ++game) {
    start_game();
    EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(game_frame(), 1);
    frame_holding({VK_F2});
    ASSERT_EQ(game_state, STATE_TITLE);
  }
  start_game();
  goal1_taken = 1;
  place(518, 390, 300, 250);
  frames(1);
  EXPECT_EQ(won, 1);
  EXPECT_EQ(plays_of(level_sound), 1u) << "the part of the sound that is there plays";
  // The slot holds the 5000 bytes that were there, not the 22050 that the header claims.
  EXPECT_EQ(sound_table[level_sound].size, int32_t(WAVE_KEPT));

  const std::string err = take_stderr();
  EXPECT_EQ(count_lines_naming(err, "images/l1.bmp: is 10x10, the game draws 640x480"), 1) << err;
  EXPECT_EQ(count_lines_naming(err, "images/bear/bear01.bmp: is 100x20, the game draws 128x96"), 1)
      << err;
  EXPECT_EQ(count_lines_naming(err, "SOUNDS/beatL1.wav: data cut short: 5000 of 22050 bytes"), 1)
      << err;
  EXPECT_EQ(count_lines_naming(err, std::string(SONG) + ": track "), 1) << err;
  // One line each for the backdrop, the bear's picture, the sound and the song; a fifth would mean
  // a repeat or a complaint about a file that was left alone.
  EXPECT_EQ(count_lines_naming(err, "marlo-and-wren: "), 4) << err;
}

// The start-up reads its large pictures several at once; what it says of them, and what each
// frame holds, is what loading them one after another gives.
class SpoiltBackdropTest : public AssetFolderTest {
 protected:
  void spoil(const fs::path& dir) override {
    fs::remove(dir / "images/you_win.bmp");
    fs::remove(dir / "images/l2_under.bmp");
    ASSERT_TRUE(write_file(dir / "images/l2_under.bmp", Bytes(100, 'x')));
    fs::remove(dir / "images/sewers.bmp");
    // Top row green, bottom row blue.
    const Bytes rows = {0, 255, 0, 0, 255, 0, 255, 0, 0, 255, 0, 0};
    ASSERT_TRUE(write_file(dir / "images/sewers.bmp", bmp_encode(2, 2, 24, rows)));
    fs::remove(dir / "images/fish_under.bmp");
  }
};

TEST_F(SpoiltBackdropTest, EachIsNamedInTheOrderOfTheFramesAndTheRestLoads) {
  // No game is started here: these messages all come from start-up.
  const std::string err = take_stderr();
  const char* const named[] = {"images/you_win.bmp: No such file or directory",
                               "images/l2_under.bmp: not a picture",
                               "images/sewers.bmp: is 2x2, the game draws 640x480",
                               "images/fish_under.bmp: No such file or directory"};
  size_t at = 0;
  for (const char* line : named) {
    // Each search begins where the previous line was found, so a message that is present but out
    // of order fails as well as one that is absent.
    const size_t found = err.find(line, at);
    ASSERT_NE(found, std::string::npos) << line << " after the line before it in:\n" << err;
    at = found;
  }
  EXPECT_EQ(count_lines_naming(err, "marlo-and-wren: "), 4) << err;

  EXPECT_TRUE(backdrop.attributes & SPRITE_LOADED);
  const Surface* sewers = backdrop.frames[8];
  // The encoder takes blue, green, red bytes. 0, 255, 0 becomes 0x07E0 in a 5-6-5 pixel, and 255,
  // 0, 0 becomes 0x001F.
  EXPECT_EQ(sewers->pixels[0], 0x07E0) << "the picture's own top row, green";
  // The pitch is in bytes and a pixel takes two, so half the pitch is the step to the next row.
  EXPECT_EQ(sewers->pixels[sewers->pitch / 2], 0x001F) << "its bottom row, blue";
  EXPECT_EQ(sewers->pixels[2], 0) << "the rest of the frame is the colour key";
  // These frames belong to the two absent files and the one that is no picture: a failed load
  // leaves a surface of zeros, not a null pointer.
  for (int32_t frame : {3, 5, 11}) {
    const Surface* s = backdrop.frames[frame];
    EXPECT_TRUE(std::all_of(s->pixels, s->pixels + s->height * s->pitch / 2,
                            [](uint16_t p) { return p == 0; }))
        << "frame " << frame << " stays as it was made";
  }
  // Frame 8 is left out because its small picture was checked above. The other nine show that a
  // failure does not disturb its neighbours.
  for (int32_t frame : {0, 1, 2, 4, 6, 7, 9, 10}) {
    const Surface* s = backdrop.frames[frame];
    EXPECT_FALSE(std::all_of(s->pixels, s->pixels + s->height * s->pitch / 2,
                             [](uint16_t p) { return p == 0; }))
        << "frame " << frame << " has its picture";
  }
}

// A picture or a sound with bytes after what its format uses is named with how many, and used.
class PaddedFileTest : public AssetFolderTest {
 protected:
  void spoil(const fs::path& dir) override {
    for (const auto& [name, padding] : {std::pair{PICTURE, 1000}, {SOUND, 500}}) {
      const fs::path kept = generated(name);
      Bytes padded = first_bytes(kept, fs::file_size(kept));
      // The zeros go on the end and the headers stay as they were, so the lengths they state still
      // end where the real content does.
      padded.resize(padded.size() + size_t(padding), 0);
      fs::remove(dir / name);
      ASSERT_TRUE(write_file(dir / name, padded));
    }
  }
};

TEST_F(PaddedFileTest, EachIsNamedOnceWithTheBytesPastItsFormat) {
  start_game();
  EXPECT_EQ(backdrop.curr_frame, PICTURE_LEVEL1);
  goal1_taken = 1;
  place(518, 390, 300, 250);
  frames(1);
  EXPECT_EQ(won, 1);
  EXPECT_EQ(plays_of(level_sound), 1u) << "the sound plays";
  const Surface* s = backdrop.frames[PICTURE_LEVEL1];
  EXPECT_FALSE(std::all_of(s->pixels, s->pixels + s->height * s->pitch / 2, [](uint16_t p) {
    return p == 0;
  })) << "the picture is there";

  const std::string err = take_stderr();
  EXPECT_EQ(count_lines_naming(err, "images/l1.bmp: 1000 bytes after its pixels"), 1) << err;
  EXPECT_EQ(count_lines_naming(err, "SOUNDS/beatL1.wav: 500 bytes after its RIFF form"), 1) << err;
  // The two padded files account for every line, so the untouched files cause none.
  EXPECT_EQ(count_lines_naming(err, "marlo-and-wren: "), 2) << err;
}
