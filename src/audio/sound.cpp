#include "audio/sound.h"

#include <cstring>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/riff.h"

SoundSlot sound_table[SOUND_SLOTS];
SoundDevice* direct_sound = nullptr;
uint32_t wave_data_promised = 0, wave_data_found = 0;
uint64_t wave_bytes_after = 0;

namespace {

int32_t first_call = 1;

constexpr uint32_t FORMAT_RECORD_BYTES = 18;
constexpr uint16_t FORMAT_TAG_PCM = 1;
constexpr uint32_t PLAY_LOOPING = 1;

// The fields of the 18-byte format record that the loader looks at.
struct WaveFormat {
  uint16_t format_tag;
  uint32_t samples_per_sec;
};

WaveFormat parse_format(const uint8_t (&record)[FORMAT_RECORD_BYTES]) {
  return {uint16_t(record[0] | record[1] << 8), uint32_t(record[4]) | uint32_t(record[5]) << 8 |
                                                    uint32_t(record[6]) << 16 |
                                                    uint32_t(record[7]) << 24};
}

bool valid_id(int32_t id) { return id >= 0 && id < SOUND_SLOTS; }

int32_t lowest_free_slot() {
  for (int32_t id = 0; id < SOUND_SLOTS; ++id) {
    if (sound_table[id].state == 0) return id;
  }
  return -1;
}

// Reads the format record and the sound data. A data chunk that claims more bytes than the file
// holds yields only the bytes that are there.
bool read_wave(RiffFile* riff, WaveFormat* format, std::vector<uint8_t>* data) {
  RiffChunk form, format_chunk, data_chunk;
  uint8_t record[FORMAT_RECORD_BYTES];
  if (!riff_find_form(riff, riff_fourcc("WAVE"), &form)) return false;
  // The first chunk of the form is taken as the format chunk, whatever its id; the record is
  // read from there even when that chunk is shorter.
  if (!riff_descend(riff, form, &format_chunk)) return false;
  if (riff_read(riff, record, sizeof record) != sizeof record) return false;
  *format = parse_format(record);
  if (format->format_tag != FORMAT_TAG_PCM) return false;
  if (!riff_ascend(riff, format_chunk)) return false;
  if (!riff_find_chunk(riff, form, riff_fourcc("data"), &data_chunk)) return false;
  const uint64_t there = riff_remaining(riff);
  data->resize(size_t(data_chunk.size < there ? data_chunk.size : there));
  data->resize(riff_read(riff, data->data(), data->size()));
  wave_data_promised = data_chunk.size;
  wave_data_found = uint32_t(data->size());
  const uint64_t form_end = form.data_offset + form.size + (form.size & 1);
  wave_bytes_after = riff->length > form_end ? riff->length - form_end : 0;
  return true;
}

}  // namespace

int32_t sound_init() {
  int32_t result = 1;
  if (first_call) {
    std::memset(sound_table, 0, sizeof sound_table);
    first_call = 0;
    direct_sound = audio_device_open();
    // Without a device the game goes on silently: the table works as usual.
    if (audio_device_is_silent(direct_sound)) result = 0;
  }
  for (int32_t id = 0; id < SOUND_SLOTS; ++id) {
    SoundSlot& slot = sound_table[id];
    if (slot.buffer) {
      audio_buffer_stop(slot.buffer);
      audio_buffer_release(slot.buffer);
    }
    slot = SoundSlot{nullptr, 0, 0, 0, id};
  }
  return result;
}

int32_t sound_shutdown() {
  sound_stop_all();
  for (SoundSlot& slot : sound_table) {
    if (slot.buffer) audio_buffer_release(slot.buffer);
    slot.buffer = nullptr;
  }
  if (direct_sound) audio_device_close(direct_sound);
  direct_sound = nullptr;
  return 1;
}

// The buffer control flags ask for frequency, pan and volume controls, which nothing uses.
int32_t sound_load_wav(const char* name, uint32_t /*control_flags*/) {
  const int32_t id = lowest_free_slot();
  if (id < 0) return -1;
  wave_data_promised = wave_data_found = 0;
  wave_bytes_after = 0;
  RiffFile riff;
  if (!riff_open(&riff, name)) return -1;
  WaveFormat format{};
  std::vector<uint8_t> data;
  const bool read = read_wave(&riff, &format, &data);
  riff_close(&riff);
  if (!read) return -1;

  SoundSlot& slot = sound_table[id];
  slot.rate = int32_t(format.samples_per_sec);
  slot.size = int32_t(data.size());
  slot.state = 1;
  slot.buffer = audio_buffer_create(direct_sound, data.data(), data.size());
  return slot.buffer ? id : -1;
}

int32_t sound_play(int32_t id, uint32_t flags) {
  if (!valid_id(id) || !sound_table[id].buffer) return 1;
  return audio_buffer_play(sound_table[id].buffer, flags & PLAY_LOOPING) ? 1 : 0;
}

int32_t sound_duration_ms(int32_t id) {
  if (!valid_id(id) || !sound_table[id].buffer) return 0;
  return int32_t(int64_t(sound_table[id].size) * 1000 / AUDIO_BUFFER_RATE);
}

int32_t sound_stop(int32_t id) {
  if (valid_id(id) && sound_table[id].buffer) audio_buffer_stop(sound_table[id].buffer);
  return 1;
}

int32_t sound_stop_all() {
  for (int32_t id = 0; id < SOUND_SLOTS; ++id) sound_stop(id);
  return 1;
}

int32_t sound_delete(int32_t id) {
  if (!valid_id(id)) return 1;
  sound_stop(id);
  SoundSlot& slot = sound_table[id];
  if (slot.buffer) audio_buffer_release(slot.buffer);
  slot.buffer = nullptr;
  // Free again: were it kept taken, the level jingle's reload at every set-up would use up the
  // table, and the jingles fall silent after 256 of them in one run.
  slot.state = 0;
  return 1;
}

int32_t sound_delete_all() {
  for (int32_t id = 0; id < SOUND_SLOTS; ++id) sound_delete(id);
  return 1;
}
