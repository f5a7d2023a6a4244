// The theme song read back note by note: its length, its parts and that it comes round cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "formats.h"

namespace {

// Channels are counted from zero as in the status byte's low four bits, so 9 is what players call
// channel 10.
constexpr int kDrumChannel = 9;

struct Note {
  int channel;
  uint32_t on, off;  // ticks
};

struct Song {
  int format = -1, tracks = 0, division = 0;
  std::map<uint32_t, uint32_t> tempo;  // tick -> microseconds a quarter
  std::vector<Note> notes;
  std::map<int, uint32_t> first_program;  // channel -> tick
  int hanging = 0;                        // notes never switched off
  uint32_t end = 0;                       // last end of track
};

// Reads n bytes, at most four, highest first. The checked at() throws past the end, so a cut file
// fails the test instead of reading stray memory.
uint32_t be(const Bytes& b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | b.at(at + i);
  return v;
}

// Each byte adds seven bits and a set top bit means another follows: 0x81 0x48 gives 1 * 128 + 72
// = 200. Leaves at on the byte after the number.
uint32_t varlen(const Bytes& b, size_t& at) {
  uint32_t v = 0;
  uint8_t c;
  do {
    c = b.at(at++);
    v = v << 7 | (c & 0x7F);
  } while (c & 0x80);
  return v;
}

// A small Standard MIDI File reader (running status included), enough to see the song's shape.
Song parse(const Bytes& b) {
  Song s;
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "MThd");
  s.format = int(be(b, 8, 2));
  s.tracks = int(be(b, 10, 2));
  s.division = int(be(b, 12, 2));
  size_t at = 8 + be(b, 4, 4);
  for (int t = 0; t < s.tracks; ++t) {
    EXPECT_EQ(std::string(b.begin() + at, b.begin() + at + 4), "MTrk");
    const size_t end = at + 8 + be(b, at + 4, 4);
    at += 8;
    uint32_t tick = 0;
    uint8_t status = 0;
    // Start ticks of the notes still on, by channel and key. A key struck again before its release
    // holds several, and each release ends the oldest.
    std::map<std::pair<int, int>, std::vector<uint32_t>> sounding;
    bool ended = false;
    while (at < end) {
      tick += varlen(b, at);
      // A byte with its top bit clear is already data: the last status still holds, and at stays
      // put so that byte is read below.
      if (b.at(at) & 0x80) status = b.at(at++);
      if (status == 0xFF) {
        const uint8_t type = b.at(at++);
        const uint32_t length = varlen(b, at);
        if (type == 0x51) s.tempo[tick] = be(b, at, 3);
        if (type == 0x2F) ended = true;
        // Skips the body of every meta event, known or not; reading the tempo above did not move
        // at.
        at += length;
        continue;
      }
      const int kind = status >> 4, channel = status & 0x0F;
      // Program change and channel pressure carry one data byte, where notes carry two.
      if (kind == 0xC || kind == 0xD) {
        if (kind == 0xC && !s.first_program.count(channel)) s.first_program[channel] = tick;
        at += 1;
        continue;
      }
      const int key = b.at(at), velocity = b.at(at + 1);
      at += 2;
      if (kind == 0x9 && velocity > 0) {
        // A note on with velocity 0 falls through to the branch below and counts as a release.
        sounding[{channel, key}].push_back(tick);
      } else if (kind == 0x8 || kind == 0x9) {
        auto& starts = sounding[{channel, key}];
        if (!starts.empty()) {
          s.notes.push_back({channel, starts.front(), tick});
          starts.erase(starts.begin());
        }
      }
    }
    EXPECT_TRUE(ended) << "track " << t << " has its end-of-track event";
    for (const auto& [key, starts] : sounding) s.hanging += int(starts.size());
    s.end = std::max(s.end, tick);
    at = end;
  }
  return s;
}

// Adds up the stretches between tempo changes, each at its own tempo. With 480 ticks a quarter and
// a change from 500000 to 250000 at tick 480, tick 960 lies at 0.5 + 0.25 = 0.75 seconds.
double seconds_at(const Song& s, uint32_t tick) {
  double seconds = 0;
  uint32_t from = 0, tempo = 500000;  // the standard's default until told otherwise
  for (const auto& [at, t] : s.tempo) {
    if (at >= tick) break;
    seconds += double(at - from) * tempo / 1e6 / s.division;
    from = at;
    tempo = t;
  }
  return seconds + double(tick - from) * tempo / 1e6 / s.division;
}

TEST(AssetsSong, ATuneOfFortyToNinetySecondsWithMelodyBassAndDrums) {
  std::ifstream in("SOUNDS/Marlo and Wren Theme Song.mid", std::ios::binary);
  const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(file.size(), 14u);
  const Song s = parse(file);
  EXPECT_EQ(s.format, 1);
  // Must stop the test here, since seconds_at divides by it.
  ASSERT_GT(s.division, 0);
  const double length = seconds_at(s, s.end);
  EXPECT_GE(length, 40.0);
  EXPECT_LE(length, 90.0);
  EXPECT_EQ(s.hanging, 0) << "every note is let go";

  std::map<int, int> notes_by_channel;
  uint32_t first_on = UINT32_MAX, last_off = 0;
  for (const Note& n : s.notes) {
    ++notes_by_channel[n.channel];
    first_on = std::min(first_on, n.on);
    last_off = std::max(last_off, n.off);
    // The drum channel needs no program change, as General MIDI gives it percussion by default.
    if (n.channel != kDrumChannel) {
      ASSERT_TRUE(s.first_program.count(n.channel))
          << "channel " << n.channel << " has an instrument";
      // A program set after the first note would let that note sound with the wrong instrument.
      EXPECT_LE(s.first_program.at(n.channel), n.on);
    }
  }
  EXPECT_GT(notes_by_channel[kDrumChannel], 100) << "a drum part on channel 10";
  int pitched_parts = 0;
  for (const auto& [channel, count] : notes_by_channel)
    pitched_parts += channel != kDrumChannel && count > 50;
  EXPECT_GE(pitched_parts, 2) << "at least a melody and a bass";
  // It comes round: sound from the start to the end, no long silence either side.
  EXPECT_LT(seconds_at(s, first_on), 0.5);
  EXPECT_GT(seconds_at(s, last_off), length - 0.5);
}

}  // namespace
