// The instrument patches picked for the Windows build's Timidity: what a song plays, read from
// its MIDI file, and the shipped configuration's patch for each of those.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats.h"
#include "patches.h"

namespace {
const char* const SONG = "SOUNDS/Marlo and Wren Theme Song.mid";
const char* const SHIPPED = "windows-patches/timidity/timidity.cfg";

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

SongVoices voices_of(const Bytes& midi) {
  SongVoices voices;
  std::string error;
  EXPECT_TRUE(song_voices(midi, &voices, &error)) << error;
  return voices;
}

TEST(SongVoices, ProgramsOfMelodicChannelsAndKeysOfTheDrumChannel) {
  MidiTrack melody = {midi_program(0, 0, 4), midi_note_on(0, 0, 60, 90), midi_note_off(10, 0, 60)};
  // Channel 1 plays without a program change: General MIDI's program 0. A program change on the
  // drum channel picks no melodic program, and a note-on of velocity 0 strikes nothing.
  MidiTrack others = {midi_note_on(0, 1, 50, 80), midi_program(0, 9, 7),
                      midi_note_on(0, 9, 36, 100), midi_note_on(5, 9, 38, 100),
                      midi_note_on(6, 9, 99, 0)};
  const SongVoices v = voices_of(midi_encode({melody, others}, 96));
  EXPECT_EQ(v.programs, (std::set<int>{0, 4}));
  EXPECT_EQ(v.drums, (std::set<int>{36, 38}));
}

TEST(SongVoices, RunningStatusCarriesTheChannelAndKind) {
  // One track by hand: a program change, then two drum notes whose second leaves out its status.
  const Bytes track = {0x00, 0xC2, 0x21, 0x00, 0x99, 0x2A, 0x64,
                       0x10, 0x2E, 0x64, 0x00, 0xFF, 0x2F, 0x00};
  Bytes midi = {'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
                1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, uint8_t(track.size())};
  midi.insert(midi.end(), track.begin(), track.end());
  const SongVoices v = voices_of(midi);
  EXPECT_EQ(v.programs, (std::set<int>{33}));
  EXPECT_EQ(v.drums, (std::set<int>{42, 46}));
}

TEST(SongVoices, AFileCutShortOrOfAnotherKindIsRefused) {
  Bytes whole = midi_encode({{midi_note_on(0, 0, 60, 90)}}, 96);
  Bytes cut(whole.begin(), whole.end() - 3);
  SongVoices v;
  std::string error;
  EXPECT_FALSE(song_voices(cut, &v, &error));
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
  EXPECT_FALSE(song_voices(Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, &v, &error));
}

TEST(PatchSet, OnlyBankZeroAndDrumSetZeroAndWhatIsMissingIsNamed) {
  const PatchSet all = read_patch_set(
      "dir /patches\n# a comment\nbank 0\n 4\tTone/004.pat amp=90\n 33 Tone/033.pat\n"
      "bank 1\n 5 Other/005.pat\ndrumset 0\n 36\tDrum/036.pat\n");
  EXPECT_EQ(all.dir, "/patches");
  EXPECT_EQ(all.tones.size(), 2u);
  EXPECT_EQ(all.tones.at(4), "Tone/004.pat amp=90");
  std::vector<std::string> missing;
  const PatchSet chosen = patches_for(SongVoices{{4, 5}, {36, 38}}, all, &missing);
  EXPECT_EQ(missing, (std::vector<std::string>{"program 5", "drum 38"}));
  EXPECT_EQ(chosen.tones.size(), 1u);
  // Written and read again, the chosen set is the same.
  const PatchSet again = read_patch_set(write_patch_set(chosen));
  EXPECT_EQ(again.tones, chosen.tones);
  EXPECT_EQ(again.drums, chosen.drums);
}

// The configuration the Windows build ships has a patch for every program and drum the song
// plays, and each patch file it names is there beside it.
TEST(ShippedPatches, EveryVoiceOfTheSongHasItsPatchFile) {
  const std::string song = read_text(SONG);
  ASSERT_FALSE(song.empty()) << SONG;
  const SongVoices voices = voices_of(Bytes(song.begin(), song.end()));
  EXPECT_FALSE(voices.programs.empty());
  EXPECT_FALSE(voices.drums.empty());
  const PatchSet shipped = read_patch_set(read_text(SHIPPED));
  std::vector<std::string> missing;
  const PatchSet used = patches_for(voices, shipped, &missing);
  EXPECT_TRUE(missing.empty()) << missing.front();
  // Only what the song plays is shipped.
  EXPECT_EQ(used.tones, shipped.tones);
  EXPECT_EQ(used.drums, shipped.drums);
  for (const auto* section : {&shipped.tones, &shipped.drums}) {
    for (const auto& [n, line] : *section)
      EXPECT_TRUE(std::filesystem::is_regular_file("windows-patches/timidity/" + patch_file(line)))
          << line;
  }
}
}  // namespace
