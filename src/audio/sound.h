// Sound effects: a table of 256 loaded WAV sounds addressed by id.
#pragma once

#include <cstdint>

struct SoundBuffer;  // platform/audio.h
struct SoundDevice;

struct SoundSlot {
  SoundBuffer* buffer;  // null when the slot holds no buffer
  int32_t state;        // 0 free, 1 taken
  int32_t rate;         // the file's own sample rate; not used for playback
  int32_t size;         // bytes of sound data
  int32_t id;
};

constexpr int SOUND_SLOTS = 256;

extern SoundSlot sound_table[SOUND_SLOTS];
extern SoundDevice* direct_sound;
// The bytes of sound data the last file read by sound_load_wav promised and the bytes it held;
// they differ only for a file cut short, whose sound is the part that is there.
extern uint32_t wave_data_promised, wave_data_found;
// The bytes after the RIFF form in that file, which nothing reads.
extern uint64_t wave_bytes_after;

int32_t sound_init();
int32_t sound_shutdown();
int32_t sound_load_wav(const char* name, uint32_t control_flags);
int32_t sound_play(int32_t id, uint32_t flags);
int32_t sound_stop(int32_t id);
// How long the sound plays once, in milliseconds; 0 for an id that holds none.
int32_t sound_duration_ms(int32_t id);
int32_t sound_stop_all();
int32_t sound_delete(int32_t id);
int32_t sound_delete_all();
