// Writers of the file forms the game reads, shared by the asset generator and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// An uncompressed bottom-up BMP. pixels holds rows top row first: 3 bytes (blue, green, red)
// per pixel for 24 bits, 2 bytes (little-endian) for 16 bits. Rows are written unpadded unless
// pad_rows is set, and the image size field is the size of the pixel block that follows.
Bytes bmp_encode(int32_t width, int32_t height, int bits, const Bytes& pixels,
                 bool pad_rows = false);

// A RIFF WAVE file: the format chunk first, then the data chunk. The format chunk is a whole
// 18-byte WAVEFORMATEX (extra size 0), the record the game's loader reads; format_bytes 16 writes
// the older 16-byte form without the extra size.
Bytes wav_encode(const Bytes& samples, uint32_t rate = 11025, uint16_t channels = 1,
                 uint16_t bits = 8, uint16_t format_tag = 1, uint16_t format_bytes = 18);

// One event of a Standard MIDI File track: its absolute time in ticks and its bytes (a channel
// message such as 0x90 key velocity, or a meta event 0xFF type length data).
struct MidiEvent {
  uint32_t tick;
  Bytes bytes;
};
using MidiTrack = std::vector<MidiEvent>;

// Channels are 0 to 15 (General MIDI drums are channel 9).
MidiEvent midi_note_on(uint32_t tick, int channel, int key, int velocity);
MidiEvent midi_note_off(uint32_t tick, int channel, int key);
MidiEvent midi_program(uint32_t tick, int channel, int program);
MidiEvent midi_tempo(uint32_t tick, uint32_t microseconds_per_quarter);

// A Standard MIDI File (format 1 unless told otherwise). Each track's events are ordered by tick,
// keeping the given order among equal ticks, and the track is closed with an end-of-track event
// at its last tick unless it already ends with one.
Bytes midi_encode(const std::vector<MidiTrack>& tracks, uint16_t ticks_per_quarter,
                  uint16_t format = 1);

bool write_file(const std::string& path, const Bytes& bytes);
