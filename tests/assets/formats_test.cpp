// Byte layout of the writers the generator and the other tests build their files with.
#include <gtest/gtest.h>

#include "formats.h"

namespace {

uint32_t le32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t be32(const Bytes& b, size_t at) {
  return uint32_t(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
}
std::string tag(const Bytes& b, size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

}  // namespace

TEST(AssetsFormatsBmp, RowsBottomUpUnpaddedWithPixelsAtTheEnd) {
  // 2x3, 24 bits: rows of 6 bytes, so padding would show as 2 extra bytes per row.
  Bytes pixels;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) pixels.insert(pixels.end(), {uint8_t(y), uint8_t(x), 0xEE});
  const Bytes b = bmp_encode(2, 3, 24, pixels);
  ASSERT_EQ(b.size(), 54u + 18u);
  EXPECT_EQ(le16(b, 0), 0x4D42);
  EXPECT_EQ(le32(b, 2), b.size());
  EXPECT_EQ(le32(b, 10), 54u);  // pixel offset
  EXPECT_EQ(le32(b, 18), 2u);   // width
  EXPECT_EQ(le32(b, 22), 3u);   // height positive: bottom-up
  EXPECT_EQ(le16(b, 28), 24);
  EXPECT_EQ(le32(b, 30), 0u);   // no compression
  EXPECT_EQ(le32(b, 34), 18u);  // image size = the pixel block
  // The first row in the file is the bottom row (y = 2), the last is the top (y = 0).
  EXPECT_EQ(b[54], 2);
  EXPECT_EQ(b[54 + 3 + 1], 1);  // second pixel of the bottom row: x = 1
  EXPECT_EQ(b[54 + 12], 0);
}

TEST(AssetsFormatsBmp, PaddedRowsRoundToFourBytes) {
  const Bytes pixels(3 * 3 * 2, 0x11);  // 3x2 at 24 bits: 9-byte rows, padded to 12
  const Bytes b = bmp_encode(3, 2, 24, pixels, true);
  EXPECT_EQ(le32(b, 34), 24u);
  ASSERT_EQ(b.size(), 54u + 24u);
  EXPECT_EQ(b[54 + 9], 0);  // the padding
  EXPECT_EQ(b[54 + 12], 0x11);
}

TEST(AssetsFormatsWav, FormatChunkFirstAndOddDataPadded) {
  // The full WAVEFORMATEX (18 bytes, the form the game's loader reads) and the older 16-byte form.
  for (const uint16_t format_bytes : {18, 16}) {
    SCOPED_TRACE(format_bytes);
    const Bytes samples = {128, 200, 50};
    const Bytes b = wav_encode(samples, 11025, 1, 8, 1, format_bytes);
    const size_t data = 20 + format_bytes;
    ASSERT_EQ(b.size(), data + 8 + 4);
    EXPECT_EQ(tag(b, 0), "RIFF");
    EXPECT_EQ(le32(b, 4), b.size() - 8);
    EXPECT_EQ(tag(b, 8), "WAVE");
    EXPECT_EQ(tag(b, 12), "fmt ");
    EXPECT_EQ(le32(b, 16), format_bytes);
    EXPECT_EQ(le16(b, 20), 1);  // PCM
    EXPECT_EQ(le16(b, 22), 1);  // mono
    EXPECT_EQ(le32(b, 24), 11025u);
    EXPECT_EQ(le32(b, 28), 11025u);  // bytes per second
    EXPECT_EQ(le16(b, 32), 1);
    EXPECT_EQ(le16(b, 34), 8);
    if (format_bytes == 18) EXPECT_EQ(le16(b, 36), 0);  // no extra bytes
    EXPECT_EQ(tag(b, data), "data");
    EXPECT_EQ(le32(b, data + 4), 3u);  // the true length, not the padded one
    EXPECT_EQ(b[data + 9], 200);
    EXPECT_EQ(b[data + 11], 0);
  }
}

TEST(AssetsFormatsMidi, HeaderAndTrackChunks) {
  const std::vector<MidiTrack> tracks = {{midi_tempo(0, 500000)},
                                         {midi_program(0, 9, 0), midi_note_on(0, 9, 36, 100)}};
  const Bytes b = midi_encode(tracks, 480);
  EXPECT_EQ(tag(b, 0), "MThd");
  EXPECT_EQ(be32(b, 4), 6u);
  const Bytes head(b.begin() + 8, b.begin() + 14);
  EXPECT_EQ(head, (Bytes{0, 1, 0, 2, 0x01, 0xE0}));  // format 1, 2 tracks, 480 ticks a quarter
  // Track 1: tempo, then the end of track that the writer adds.
  EXPECT_EQ(tag(b, 14), "MTrk");
  const Bytes t1(b.begin() + 22, b.begin() + 22 + be32(b, 18));
  EXPECT_EQ(t1, (Bytes{0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 0, 0xFF, 0x2F, 0}));
  const size_t t2 = 22 + t1.size();
  EXPECT_EQ(tag(b, t2), "MTrk");
  const Bytes body(b.begin() + t2 + 8, b.end());
  EXPECT_EQ(body.size(), be32(b, t2 + 4));
  EXPECT_EQ(body, (Bytes{0, 0xC9, 0, 0, 0x99, 36, 100, 0, 0xFF, 0x2F, 0}));
}

TEST(AssetsFormatsMidi, DeltasAreVariableLengthAndEventsSortedStably) {
  // Given out of order: the note off at 200 is listed after the note on at 200 of the next note,
  // and a long gap needs a multi-byte delta.
  const MidiTrack track = {midi_note_on(0, 0, 60, 90), midi_note_on(200, 0, 62, 90),
                           midi_note_off(200, 0, 60), midi_note_off(200 + 0x4000, 0, 62)};
  const Bytes b = midi_encode({track}, 96);
  const Bytes body(b.begin() + 22, b.end());
  const Bytes expected = {0,    0x90, 60,   90,            // tick 0
                          0x81, 0x48, 0x90, 62,   90,      // +200 (0x81 0x48)
                          0,    0x80, 60,   64,            // same tick, kept after
                          0x81, 0x80, 0x00, 0x80, 62, 64,  // +16384
                          0,    0xFF, 0x2F, 0};
  EXPECT_EQ(body, expected);
}

TEST(AssetsFormatsMidi, EmptyTrackStillEnds) {
  const Bytes b = midi_encode({MidiTrack{}}, 96);
  EXPECT_EQ(be32(b, 18), 4u);
  EXPECT_EQ(Bytes(b.begin() + 22, b.end()), (Bytes{0, 0xFF, 0x2F, 0}));
}
