/*
 * Builds BMP, WAV and MIDI files in memory as byte vectors, then writes such a vector to disk in
 * one go. The encoders append each field in file order through small put helpers, low byte first
 * for BMP and WAV, high byte first for MIDI. Lengths stand before the data they measure, so they
 * are computed ahead or the data is collected in a vector of its own first. The MIDI event makers
 * hold absolute ticks, which the encoder sorts and turns into differences.
 */
#include "formats.h"

#include <algorithm>
#include <cstdio>

namespace {

void put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}

void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// Byte by byte: GCC 12 takes an insert of the four into an empty vector for an overflow.
void put_tag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(tag[i]));
}

}  // namespace

Bytes bmp_encode(int32_t width, int32_t height, int bits, const Bytes& pixels, bool pad_rows) {
  const uint32_t row = uint32_t(width) * uint32_t(bits / 8);
  // Rounds up to a multiple of 4: five 24-bit pixels take 15 bytes, and (15 + 3) & ~3 gives 16.
  const uint32_t stride = pad_rows ? (row + 3) & ~3u : row;
  const uint32_t image_size = stride * uint32_t(height);
  const uint32_t offset = 14 + 40;
  Bytes b;
  b.reserve(offset + image_size);
  put16(b, 0x4D42);
  put32(b, offset + image_size);
  put16(b, 0);
  put16(b, 0);
  put32(b, offset);
  put32(b, 40);
  put32(b, uint32_t(width));
  put32(b, uint32_t(height));
  put16(b, 1);
  put16(b, uint32_t(bits));
  put32(b, 0);  // no compression
  put32(b, image_size);
  put32(b, 2835);  // 72 dpi
  put32(b, 2835);
  put32(b, 0);
  put32(b, 0);
  // A positive height means bottom row first. y is signed so that the loop can end at -1.
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* src = pixels.data() + size_t(y) * row;
    b.insert(b.end(), src, src + row);
    b.insert(b.end(), stride - row, 0);
  }
  return b;
}

Bytes wav_encode(const Bytes& samples, uint32_t rate, uint16_t channels, uint16_t bits,
                 uint16_t format_tag, uint16_t format_bytes) {
  const uint16_t block = uint16_t(channels * bits / 8);
  const bool extended = format_bytes >= 18;
  Bytes b;
  put_tag(b, "RIFF");
  // Counts what follows this field, pad byte included: 3 extended sample bytes give 4 + 8 + 18 + 8
  // + 3 + 1 = 42.
  put32(b, uint32_t(4 + 8 + (extended ? 18 : 16) + 8 + samples.size() + (samples.size() & 1)));
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put32(b, extended ? 18 : 16);
  put16(b, format_tag);
  put16(b, channels);
  put32(b, rate);
  put32(b, rate * block);
  put16(b, block);
  put16(b, bits);
  if (extended) put16(b, 0);  // no extra format bytes
  put_tag(b, "data");
  // Unlike the RIFF size, this leaves the pad byte out.
  put32(b, uint32_t(samples.size()));
  b.insert(b.end(), samples.begin(), samples.end());
  if (samples.size() & 1) b.push_back(0);  // chunks are word-aligned
  return b;
}

namespace {

void put32_be(Bytes& b, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back((v >> shift) & 0xFF);
}

// MIDI's variable-length quantity: 7 bits a byte, most significant first, high bit on all but
// the last.
void put_varlen(Bytes& b, uint32_t v) {
  // Five groups of 7 bits hold any 32-bit value. They are collected lowest first and written
  // backwards: 200 gives 0x48, 0x01 and comes out as 0x81 0x48.
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = v & 0x7F;
    v >>= 7;
  } while (v);
  while (n > 1) b.push_back(groups[--n] | 0x80);
  b.push_back(groups[0]);
}

const uint8_t kMeta = 0xFF;
const uint8_t kMetaEndOfTrack = 0x2F;
const uint8_t kMetaTempo = 0x51;

MidiEvent channel_event(uint32_t tick, int status, int channel, int a, int b) {
  return {tick, {uint8_t(status | (channel & 0x0F)), uint8_t(a & 0x7F), uint8_t(b & 0x7F)}};
}

bool is_end_of_track(const MidiEvent& e) {
  return e.bytes.size() >= 2 && e.bytes[0] == kMeta && e.bytes[1] == kMetaEndOfTrack;
}

}  // namespace

MidiEvent midi_note_on(uint32_t tick, int channel, int key, int velocity) {
  return channel_event(tick, 0x90, channel, key, velocity);
}

MidiEvent midi_note_off(uint32_t tick, int channel, int key) {
  return channel_event(tick, 0x80, channel, key, 64);
}

MidiEvent midi_program(uint32_t tick, int channel, int program) {
  // A program change carries one data byte, so channel_event, which writes two, does not fit.
  return {tick, {uint8_t(0xC0 | (channel & 0x0F)), uint8_t(program & 0x7F)}};
}

MidiEvent midi_tempo(uint32_t tick, uint32_t microseconds_per_quarter) {
  const uint32_t t = microseconds_per_quarter;
  // Three bytes, high first: 500000 is 0x07A120 and gives 07 A1 20.
  return {tick, {kMeta, kMetaTempo, 3, uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t)}};
}

Bytes midi_encode(const std::vector<MidiTrack>& tracks, uint16_t ticks_per_quarter,
                  uint16_t format) {
  Bytes b;
  put_tag(b, "MThd");
  put32_be(b, 6);
  b.push_back(format >> 8);
  b.push_back(format & 0xFF);
  b.push_back(tracks.size() >> 8);
  b.push_back(tracks.size() & 0xFF);
  b.push_back(ticks_per_quarter >> 8);
  b.push_back(ticks_per_quarter & 0xFF);
  // A copy, since sorting and closing the track change it.
  for (MidiTrack track : tracks) {
    std::stable_sort(track.begin(), track.end(),
                     [](const MidiEvent& x, const MidiEvent& y) { return x.tick < y.tick; });
    if (track.empty() || !is_end_of_track(track.back())) {
      track.push_back({track.empty() ? 0 : track.back().tick, {kMeta, kMetaEndOfTrack, 0}});
    }
    Bytes body;
    uint32_t now = 0;
    for (const MidiEvent& e : track) {
      // The sort keeps this difference from going below zero: ticks 0, 96, 96 give 0, 96, 0.
      put_varlen(body, e.tick - now);
      now = e.tick;
      body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    put_tag(b, "MTrk");
    put32_be(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
  }
  return b;
}

bool write_file(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write; buffered data may
  // also fail only here.
  return std::fclose(f) == 0 && ok;
}
