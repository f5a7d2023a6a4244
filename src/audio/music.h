// Music: a table of 64 MIDI songs addressed by id, one playing at a time.
#pragma once

#include <cstdint>

struct Song;  // platform/audio.h
struct SongPlay;
struct MusicPerformance;
struct MusicLoader;

struct MusicSlot {
  Song* segment;            // null when the slot is empty
  SongPlay* segment_state;  // what the last play of this song returned
  int32_t id;
  int32_t state;  // 0 empty, 1 loaded, 2 playing, 3 stopped
};

constexpr int MUSIC_SLOTS = 64;

// A slot's state, also what music_status answers.
enum : int32_t { MUSIC_EMPTY = 0, MUSIC_LOADED = 1, MUSIC_PLAYING = 2, MUSIC_STOPPED = 3 };

extern MusicSlot music_table[MUSIC_SLOTS];
extern MusicPerformance* performance;
extern MusicLoader* music_loader;
extern int32_t current_song;

int32_t music_init();
int32_t music_shutdown();
int32_t music_load_midi(const char* name);
// Whether the last load that returned -1 said why on stderr already (a file far too long for a
// song, no soundfont), so that the caller does not say it again.
bool music_load_refusal_said();
int32_t music_play(int32_t id);
int32_t music_stop(int32_t id);
int32_t music_status(int32_t id);
// Holds the song where it is while the game is paused, and lets it go on from there; a held song
// still counts as playing, so nothing starts it again.
void music_hold(bool held);
extern bool music_held;
int32_t music_delete_all();
