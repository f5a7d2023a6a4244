// The platform's sound: one output device, static sound buffers, and MIDI songs.
// Without a working output device everything still exists and answers as usual, silently.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SoundDevice;
struct SoundBuffer;
struct MusicPerformance;
struct MusicLoader;
struct Song;
struct SongPlay;

// Every sound buffer holds 8-bit unsigned mono samples at this rate, whatever its file said.
constexpr int AUDIO_BUFFER_RATE = 11025;

// Set to 1, the sound libraries' own lines reach the terminal, and the game's line about a missing
// sound device says what SDL answered: for finding out why a game is silent. Unset, the game says
// what went wrong once, in its own words. Every library's lines follow this one setting.
constexpr const char* AUDIO_DEBUG_VARIABLE = "MW_DEBUG_AUDIO";
bool audio_debug_shown();
// Before SDL's audio starts: keeps SDL's, the system sound library's and the synthesizer's own
// lines off the terminal, unless the debugging variable asks for them.
void audio_quiet_libraries();
// The synthesizer's first error since the last call, from whichever thread it came, so that the
// game can say it once in its own words; empty when none came, or when its lines are shown.
std::string audio_take_synthesizer_error();

// Opens the default output device. Never null: when no device works, the returned device is a
// silent one, and one line on stderr says so.
SoundDevice* audio_device_open();
bool audio_device_is_silent(const SoundDevice* device);
void audio_device_close(SoundDevice* device);

// A buffer of count samples, converted once into the device's format. Null when device is null or
// the size is outside what a static buffer may hold (4 bytes to 256 MiB).
SoundBuffer* audio_buffer_create(SoundDevice* device, const uint8_t* samples, size_t count);
// Plays from the first sample, once or looped; a buffer that is playing starts again.
bool audio_buffer_play(SoundBuffer* buffer, bool looping);
void audio_buffer_stop(SoundBuffer* buffer);
bool audio_buffer_is_playing(const SoundBuffer* buffer);
// How many times the buffer was started, with or without a device, and how many of those starts
// were looped (so that a test can tell a sound played once from one that repeats).
uint32_t audio_buffer_play_count(const SoundBuffer* buffer);
uint32_t audio_buffer_looped_play_count(const SoundBuffer* buffer);
void audio_buffer_release(SoundBuffer* buffer);

// The sequencer that plays songs on device; null when device is null.
MusicPerformance* audio_performance_create(SoundDevice* device);
// Stops whatever song is playing.
void audio_performance_stop(MusicPerformance* performance);
// Holds the song that plays where it is (it still counts as playing), or lets it go on from
// there. A song started while held waits at its beginning.
void audio_performance_hold(MusicPerformance* performance, bool held);
void audio_performance_release(MusicPerformance* performance);

// The General MIDI soundfonts a Debian system may have: timgm6mb-soundfont's, then the
// system's chosen ones (fluid-soundfont-gm and musescore-general-soundfont provide those).
constexpr const char* AUDIO_DEFAULT_SOUNDFONTS[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
};

// The first of the candidates that can be read; when none can, all of them, separated by ";", so
// that the message about the missing soundfont names them.
std::string audio_choose_soundfont(const char* const* candidates, size_t count);

// Chooses the soundfont: SDL_SOUNDFONTS when set, else the first default that can be read.
MusicLoader* audio_loader_create();
void audio_loader_release(MusicLoader* loader);

// Reads a Standard MIDI File by the game's relative name. Null when it cannot be read, is no
// Standard MIDI File or finds no soundfont to play it with. The synthesizer takes the song on a
// thread of its own, since it reads the whole soundfont first; a play waits for it, and a song
// the synthesizer refuses is said so and stays silent.
Song* audio_song_load(MusicLoader* loader, MusicPerformance* performance, const char* name);
// Whether the last null of audio_song_load was said on stderr already (a song too long, no
// soundfont), so that it is not said twice.
bool audio_song_refusal_said();
// Starts the song from its beginning, stopping any other; returns what the play is.
SongPlay* audio_song_play(MusicPerformance* performance, Song* song);
void audio_song_play_release(SongPlay* play);
// Stops the song when it is the one playing.
void audio_song_stop(MusicPerformance* performance, Song* song);
bool audio_song_is_playing(const MusicPerformance* performance, const Song* song);
void audio_song_release(Song* song);
