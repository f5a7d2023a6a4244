/*
 * Keeps songs in a fixed table whose index is the id callers hold, and leaves the playing to the
 * mixer. sound_init has to run before music_init, because it sets the direct_sound that the
 * performance is built on. Starting a song first stops the one in current_song. A song that ends
 * by itself is noticed only when music_status asks.
 */
#include "audio/music.h"

#include "audio/sound.h"
#include "platform/audio/mixer.h"

MusicSlot music_table[MUSIC_SLOTS];
MusicPerformance* performance = nullptr;
MusicLoader* music_loader = nullptr;
int32_t current_song = -1;
bool music_held = false;

namespace {

// The slot of a song that is there; null for an empty slot or an id outside the table.
MusicSlot* loaded_slot(int32_t id) {
  if (id < 0 || id >= MUSIC_SLOTS) return nullptr;
  MusicSlot* slot = &music_table[id];
  return slot->segment && slot->state != MUSIC_EMPTY ? slot : nullptr;
}

void release_play(MusicSlot* slot) {
  if (slot->segment_state) audio_song_play_release(slot->segment_state);
  slot->segment_state = nullptr;
}

}  // namespace

int32_t music_init() {
  performance = audio_performance_create(direct_sound);
  if (!performance) return 0;
  music_loader = audio_loader_create();
  for (int32_t id = 0; id < MUSIC_SLOTS; ++id)
    music_table[id] = MusicSlot{nullptr, nullptr, id, MUSIC_EMPTY};
  current_song = -1;
  music_held = false;
  return 1;
}

int32_t music_shutdown() {
  // Playback stops first, and the songs are released while the performance and loader they were
  // loaded with still exist.
  if (performance) audio_performance_stop(performance);
  music_delete_all();
  if (performance) audio_performance_release(performance);
  performance = nullptr;
  if (music_loader) audio_loader_release(music_loader);
  music_loader = nullptr;
  return 1;
}

int32_t music_load_midi(const char* name) {
  int32_t id = 0;
  while (id < MUSIC_SLOTS && music_table[id].state != MUSIC_EMPTY) ++id;
  if (id == MUSIC_SLOTS) return -1;
  // The slot is filled only once the load has succeeded, so a failed load leaves it empty for the
  // next call.
  Song* song = audio_song_load(music_loader, performance, name);
  if (!song) return -1;
  music_table[id].segment = song;
  music_table[id].segment_state = nullptr;
  music_table[id].state = MUSIC_LOADED;
  return id;
}

bool music_load_refusal_said() { return audio_song_refusal_said(); }

int32_t music_play(int32_t id) {
  MusicSlot* slot = loaded_slot(id);
  if (!slot) return 0;
  // Replaying the current song passes here too: it is stopped, then its old play is released
  // before the pointer is overwritten.
  if (current_song != -1) music_stop(current_song);
  release_play(slot);
  slot->segment_state = audio_song_play(performance, slot->segment);
  slot->state = MUSIC_PLAYING;
  current_song = id;
  return 1;
}

int32_t music_stop(int32_t id) {
  MusicSlot* slot = loaded_slot(id);
  if (!slot) return 0;
  audio_song_stop(performance, slot->segment);
  current_song = -1;
  slot->state = MUSIC_STOPPED;
  return 1;
}

int32_t music_status(int32_t id) {
  MusicSlot* slot = loaded_slot(id);
  if (!slot) return 0;
  // The mixer's answer replaces the stored state, so a song loaded but not yet played goes from 1
  // to 3.
  slot->state = audio_song_is_playing(performance, slot->segment) ? MUSIC_PLAYING : MUSIC_STOPPED;
  return slot->state;
}

void music_hold(bool held) {
  // Recorded even when there is no performance to hold.
  music_held = held;
  if (performance) audio_performance_hold(performance, held);
}

int32_t music_delete_all() {
  for (MusicSlot& slot : music_table) {
    if (!slot.segment) continue;
    release_play(&slot);
    audio_song_release(slot.segment);
    slot.segment = nullptr;
    slot.state = MUSIC_EMPTY;
  }
  return 1;
}
