// "Marlo and Wren Theme Song": a cheerful tune in C for General MIDI, with melody, electric
// piano, bass, strings and drums. It ends on the home chord so that the restart a second later
// comes round naturally.
#include <string>

#include "generator.h"

namespace {

constexpr uint16_t kTicksPerQuarter = 480;
constexpr uint32_t kEighth = kTicksPerQuarter / 2;
constexpr uint32_t kBar = 4 * kTicksPerQuarter;
// Integer division drops the fraction, giving 454545.
constexpr uint32_t kMicrosecondsPerQuarter = 60000000 / 132;  // 132 beats a minute
// Lies outside the MIDI key range of 0 to 127, so it can't clash with a real note.
constexpr int kRest = -1;

// General MIDI channels and programs (numbered from 0).
enum Channel { kMelody = 0, kKeys = 1, kBass = 2, kStrings = 3, kDrums = 9 };
constexpr int kSquareLead = 80, kElectricPiano = 4, kFingerBass = 33, kStringEnsemble = 48;
// General MIDI drum keys.
constexpr int kKick = 36, kSnare = 38, kClosedHat = 42, kOpenHat = 46, kCrash = 49, kLowTom = 45,
              kMidTom = 47, kHighTom = 50;

struct Chord {
  int root;      // bass key
  int tones[3];  // middle voicing
};

constexpr Chord kC = {36, {60, 64, 67}}, kAm = {45, {57, 60, 64}}, kF = {41, {57, 60, 65}},
                kG = {43, {55, 59, 62}}, kEm = {40, {55, 59, 64}}, kDm = {38, {57, 62, 65}};

// One bar of tune: keys with lengths in eighths, adding up to 8.
struct Step {
  int key;
  int eighths;
};
using Bar = std::vector<Step>;

// Needs at least as many bars as kVerseChords has chords, because section picks both by the same
// index; the same holds for kBridge and kBridgeChords.
const std::vector<Bar> kVerse = {
    {{67, 2}, {72, 2}, {76, 2}, {74, 1}, {72, 1}}, {{74, 3}, {71, 1}, {67, 4}},
    {{69, 2}, {72, 2}, {76, 2}, {74, 1}, {72, 1}}, {{72, 3}, {69, 1}, {65, 4}},
    {{64, 1}, {67, 1}, {72, 2}, {76, 2}, {79, 2}}, {{77, 2}, {76, 1}, {74, 1}, {71, 2}, {67, 2}},
    {{69, 2}, {72, 2}, {71, 2}, {74, 2}},          {{72, 6}, {kRest, 2}},
};
const std::vector<Chord> kVerseChords = {kC, kG, kAm, kF, kC, kG, kF, kC};

const std::vector<Bar> kBridge = {
    {{76, 2}, {74, 1}, {72, 1}, {71, 2}, {69, 2}},
    {{67, 2}, {71, 2}, {76, 4}},
    {{77, 2}, {76, 1}, {74, 1}, {72, 2}, {69, 2}},
    {{67, 2}, {72, 2}, {76, 4}},
    {{77, 2}, {76, 2}, {74, 2}, {69, 2}},
    {{71, 2}, {74, 2}, {79, 4}},
    {{79, 2}, {77, 1}, {76, 1}, {74, 2}, {71, 2}},
    {{74, 2}, {kRest, 2}, {67, 1}, {69, 1}, {71, 1}, {74, 1}},
};
const std::vector<Chord> kBridgeChords = {kAm, kEm, kF, kC, kDm, kG, kEm, kG};

const std::vector<Chord> kIntroChords = {kC, kAm, kF, kG};

struct Song {
  MidiTrack melody, keys, bass, strings, drums;
  // Tick at which the current bar starts. The part writers only read it; section moves it on once
  // all of them have written the bar.
  uint32_t now = 0;
};

// Times are ticks from the start of the song. Each off follows its on directly, so the tones of a
// chord leave the track out of time order: the first tone's off comes before the second tone's on.
void note(MidiTrack& track, int channel, uint32_t at, uint32_t length, int key, int velocity) {
  track.push_back(midi_note_on(at, channel, key, velocity));
  track.push_back(midi_note_off(at + length, channel, key));
}

void tune(Song& song, const Bar& bar, int transpose, int velocity) {
  uint32_t at = song.now;
  for (const Step& s : bar) {
    // A quarter is 2 * 240 = 480 ticks and sounds for 460, leaving a gap before the next note. A
    // step has to last at least one eighth, since a length of 0 would wrap around in the unsigned
    // subtraction.
    const uint32_t length = uint32_t(s.eighths) * kEighth;
    if (s.key != kRest) note(song.melody, kMelody, at, length - 20, s.key + transpose, velocity);
    at += length;
  }
}

// Off-beat piano stabs and a walking root-fifth-octave bass under one bar.
void accompany(Song& song, const Chord& c, bool strings) {
  for (int e = 1; e < 8; e += 2) {
    for (const int k : c.tones) note(song.keys, kKeys, song.now + e * kEighth, kEighth - 30, k, 62);
  }
  // Semitones above the root, one per eighth: on C (36) the bar runs 36, 36, 48, 43, twice.
  const int bass_line[8] = {0, 0, 12, 7, 0, 0, 12, 7};
  for (int e = 0; e < 8; ++e) {
    note(song.bass, kBass, song.now + e * kEighth, kEighth - 20, c.root + bass_line[e],
         e % 2 ? 78 : 96);
  }
  if (strings) {
    // An octave above the piano voicing. Ending 10 ticks early releases keys that the next chord
    // shares, such as 69 and 72 between Am and F, before they are struck again.
    for (const int k : c.tones) note(song.strings, kStrings, song.now, kBar - 10, k + 12, 54);
  }
}

// A plain backbeat; the last bar of a section ends with a tom fill.
void drums(Song& song, bool crash, bool fill) {
  const uint32_t t = song.now;
  if (crash) note(song.drums, kDrums, t, kEighth, kCrash, 100);
  for (int e = 0; e < 8; ++e) {
    // The fill takes over the second half of the bar, eighths 4 to 7, in place of hats, kick and
    // snare; the first half keeps the beat.
    if (fill && e >= 4) {
      const int toms[4] = {kHighTom, kMidTom, kLowTom, kLowTom};
      note(song.drums, kDrums, t + e * kEighth, kEighth, toms[e - 4], 96);
      continue;
    }
    note(song.drums, kDrums, t + e * kEighth, kEighth / 2, e == 7 ? kOpenHat : kClosedHat,
         e % 2 ? 60 : 80);
    if (e == 0 || e == 4 || e == 5) note(song.drums, kDrums, t + e * kEighth, kEighth, kKick, 104);
    if (e == 2 || e == 6) note(song.drums, kDrums, t + e * kEighth, kEighth, kSnare, 96);
  }
}

// Writes one bar per chord. A null bars leaves the melody silent, as in the intro. The crash falls
// on the first bar and the fill on the last, so a section of one bar would get both.
void section(Song& song, const std::vector<Bar>* bars, const std::vector<Chord>& chords,
             int transpose, bool strings) {
  for (size_t i = 0; i < chords.size(); ++i) {
    if (bars) tune(song, (*bars)[i], transpose, 100);
    accompany(song, chords[i], strings);
    drums(song, i == 0, i + 1 == chords.size());
    song.now += kBar;
  }
}

MidiEvent track_name(const std::string& name) {
  // The length is a single byte here, and MIDI reads it as a variable-length number, so a name has
  // to stay under 128 bytes.
  Bytes meta = {0xFF, 0x03, uint8_t(name.size())};
  meta.insert(meta.end(), name.begin(), name.end());
  return {0, meta};
}

MidiTrack setup_track(const char* name, int channel, int program) {
  MidiTrack track = {track_name(name)};
  // On the drum channel the key selects the instrument, so no program is sent and the argument is
  // ignored.
  if (channel != kDrums) track.push_back(midi_program(0, channel, program));
  return track;
}

}  // namespace

Bytes make_theme_song() {
  Song song;
  // setup_track replaces the whole track, so it has to run before any notes are added; that also
  // puts the program change ahead of the first note.
  song.melody = setup_track("Melody", kMelody, kSquareLead);
  song.keys = setup_track("Piano", kKeys, kElectricPiano);
  song.bass = setup_track("Bass", kBass, kFingerBass);
  song.strings = setup_track("Strings", kStrings, kStringEnsemble);
  song.drums = setup_track("Drums", kDrums, 0);

  // Each call starts where the last one left song.now. The sections add up to 4 + 4 * 8 = 36 bars,
  // so the closing chord starts at tick 36 * 1920 = 69120.
  section(song, nullptr, kIntroChords, 0, false);
  section(song, &kVerse, kVerseChords, 0, false);
  section(song, &kVerse, kVerseChords, 12, true);  // the second time an octave up, with strings
  section(song, &kBridge, kBridgeChords, 0, true);
  section(song, &kVerse, kVerseChords, 0, false);
  // The last chord rings out for a bar.
  for (const int k : kC.tones) note(song.keys, kKeys, song.now, kBar, k, 70);
  note(song.bass, kBass, song.now, kBar, kC.root, 96);
  note(song.melody, kMelody, song.now, kBar, 72, 96);
  note(song.drums, kDrums, song.now, kBar, kCrash, 100);
  note(song.drums, kDrums, song.now, kEighth, kKick, 110);

  MidiTrack conductor = {track_name("Marlo and Wren Theme Song")};
  // The denominator is stored as a power of two, so the 2 after the second 4 means quarters.
  conductor.push_back({0, {0xFF, 0x58, 4, 4, 2, 24, 8}});  // 4/4
  conductor.push_back(midi_tempo(0, kMicrosecondsPerQuarter));
  // The conductor goes first because players look for tempo and metre in the first track of a
  // multi-track file.
  return midi_encode({conductor, song.melody, song.keys, song.bass, song.strings, song.drums},
                     kTicksPerQuarter);
}
