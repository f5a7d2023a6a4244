
#include "platform/audio/mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/volume.h"
#include "platform/files/files.h"
#include "platform/os/os.h"
#include "platform/program.h"

namespace {

constexpr int DEVICE_RATE = 44100;
constexpr int DEVICE_CHANNELS = 2;
constexpr int DEVICE_CHUNK_FRAMES = 1024;
// One mixer channel for each sound slot, so that starting a sound again restarts only it.
constexpr int MIXER_CHANNELS = 256;
// The sizes a static sound buffer may have.
constexpr size_t BUFFER_MIN_BYTES = 4;
constexpr size_t BUFFER_MAX_BYTES = 0x0FFFFFFF;
constexpr int PLAY_ONCE = 0;
constexpr int PLAY_FOREVER = -1;
constexpr char MIDI_HEADER_ID[] = "MThd";
constexpr char MIDI_TRACK_ID[] = "MTrk";
constexpr size_t MIDI_HEADER_BYTES = 14;
constexpr size_t MIDI_CHUNK_HEADER_BYTES = 8;  // the id, then the size
constexpr size_t MIDI_CHUNK_SIZE_AT = 4;
constexpr size_t MIDI_TRACK_COUNT_AT = 10;
constexpr size_t READ_BLOCK_BYTES = 4096;
// The theme is a few kilobytes; a song is read whole, so a file far past any song is refused.
constexpr size_t SONG_MAX_BYTES = 1 << 20;
// A soundfont is one RIFF form of these kinds.
constexpr size_t RIFF_HEADER_BYTES = 12;
constexpr const char* SOUNDFONT_FORMS[] = {"sfbk", "DLS "};
constexpr size_t SHOWN_NAME_BYTES = 4096;
// SDL_mixer's own Timidity (the synthesizer of the Windows build) plays with the instrument
// patches shipped beside the game; FluidSynth plays with soundfonts.
constexpr const char* TIMIDITY_CONFIG = "timidity/timidity.cfg";

// Read when the mixer opens, so set before; wherever the current folder is. True when the game's
// own patches are chosen.
bool choose_timidity_config() {
  char path[SHOWN_NAME_BYTES];
  return std::getenv("TIMIDITY_CFG") == nullptr &&
         platform_asset_path(TIMIDITY_CONFIG, path, sizeof path) && !files_path_problem(path) &&
         Mix_SetTimidityCfg(path) != 0;
}

}  // namespace

struct SoundDevice {
  bool silent;
  bool audio_up;     // SDL's audio is up, even when no device opened
  bool own_patches;  // songs play with the game's Timidity patches, not a soundfont
  int rate;
  Uint16 format;
  int channels;
  bool channel_taken[MIXER_CHANNELS];
};

struct SoundBuffer {
  SoundDevice* device;
  std::vector<Uint8> samples;  // in the device's format; the chunk points into it
  Mix_Chunk* chunk;            // null on a silent device
  int channel;
  uint32_t play_count;
  uint32_t looped_play_count;
};

struct MusicPerformance {
  SoundDevice* device;
  Song* playing;  // the song handed to the mixer last, until it is stopped
  bool held;
};

struct MusicLoader {};

struct Song {
  MusicPerformance* performance;
  // The mixer may read the file's bytes for as long as the song lives.
  std::vector<uint8_t> bytes;
  Mix_Music* music;   // null on a silent device; made on the synthesizer's thread
  std::string shown;  // the file's name as it is on disk, for the synthesizer's message
};

struct SongPlay {
  Song* song;
};

// OpenMP's, when the synthesizer brings it.
extern "C" __attribute__((weak)) void omp_set_num_threads(int threads);

namespace {
// The synthesizer takes each song on a thread of its own, and SDL_mixer is not to be called from
// two threads at once: every mixer call but making a sound's chunk first waits for that thread.
SDL_Thread* synthesizer = nullptr;
bool song_refusal_said = false;

void settle() {
  if (synthesizer) SDL_WaitThread(synthesizer, nullptr);
  synthesizer = nullptr;
}

// The player's volumes scale the mixer's full volume; 100 leaves the sounds as they are.
void apply_volumes() {
  settle();
  const Volumes v = volumes_in_force();
  constexpr int FULL = 100;
  Mix_Volume(-1, v.effects * MIX_MAX_VOLUME / FULL);
  Mix_VolumeMusic(v.music * MIX_MAX_VOLUME / FULL);
}
}  // namespace

SoundDevice* audio_device_open() {
  SoundDevice* device = new SoundDevice{};
  audio_quiet_libraries();
  device->audio_up = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  device->own_patches = choose_timidity_config();
  // Taking SDL's audio down again waits for its device watcher, a tenth of a second with ALSA;
  // that wait is left for the shutdown, so that a missing device does not hold up the first frame.
  device->silent = !device->audio_up || Mix_OpenAudio(DEVICE_RATE, MIX_DEFAULT_FORMAT,
                                                      DEVICE_CHANNELS, DEVICE_CHUNK_FRAMES) != 0;
  if (device->silent) {
    if (audio_debug_shown()) {
      std::fprintf(stderr, "%s: no sound device (%s); the game plays without sound\n", PROGRAM_NAME,
                   SDL_GetError());
    } else {
      std::fprintf(stderr,
                   "%s: no sound device; the game plays without sound (%s=1 says "
                   "why)\n",
                   PROGRAM_NAME, AUDIO_DEBUG_VARIABLE);
    }
    return device;
  }
  Mix_QuerySpec(&device->rate, &device->format, &device->channels);
  Mix_AllocateChannels(MIXER_CHANNELS);
  apply_volumes();
  volumes_listen(apply_volumes);
  return device;
}

bool audio_device_is_silent(const SoundDevice* device) { return device->silent; }

void audio_device_close(SoundDevice* device) {
  settle();
  if (!device->silent) {
    volumes_listen(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
  }
  if (device->audio_up) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  delete device;
}

namespace {

int take_channel(SoundDevice* device) {
  for (int channel = 0; channel < MIXER_CHANNELS; ++channel) {
    if (!device->channel_taken[channel]) {
      device->channel_taken[channel] = true;
      return channel;
    }
  }
  return -1;
}

// Converts the samples into the device's format, once, so that a play is only a start.
bool convert_samples(const SoundDevice* device, const uint8_t* samples, size_t count,
                     std::vector<Uint8>* out) {
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_U8, 1, AUDIO_BUFFER_RATE, device->format,
                        Uint8(device->channels), device->rate) < 0) {
    return false;
  }
  if (count > size_t(INT_MAX) / size_t(cvt.len_mult)) return false;
  out->assign(count * size_t(cvt.len_mult), 0);
  std::memcpy(out->data(), samples, count);
  cvt.buf = out->data();
  cvt.len = int(count);
  if (SDL_ConvertAudio(&cvt) != 0) return false;
  out->resize(size_t(cvt.len_cvt));
  return true;
}

}  // namespace

SoundBuffer* audio_buffer_create(SoundDevice* device, const uint8_t* samples, size_t count) {
  if (!device || count < BUFFER_MIN_BYTES || count > BUFFER_MAX_BYTES) return nullptr;
  SoundBuffer* buffer = new SoundBuffer{device, {}, nullptr, -1, 0, 0};
  if (device->silent) return buffer;
  if (convert_samples(device, samples, count, &buffer->samples)) {
    buffer->chunk = Mix_QuickLoad_RAW(buffer->samples.data(), Uint32(buffer->samples.size()));
  }
  if (buffer->chunk) buffer->channel = take_channel(device);
  if (buffer->channel < 0) {
    if (buffer->chunk) {
      settle();
      Mix_FreeChunk(buffer->chunk);
    }
    delete buffer;
    return nullptr;
  }
  return buffer;
}

bool audio_buffer_play(SoundBuffer* buffer, bool looping) {
  settle();
  ++buffer->play_count;
  if (looping) ++buffer->looped_play_count;
  if (!buffer->chunk) return true;
  return Mix_PlayChannel(buffer->channel, buffer->chunk, looping ? PLAY_FOREVER : PLAY_ONCE) >= 0;
}

void audio_buffer_stop(SoundBuffer* buffer) {
  settle();
  if (buffer->chunk) Mix_HaltChannel(buffer->channel);
}

bool audio_buffer_is_playing(const SoundBuffer* buffer) {
  settle();
  return buffer->chunk && Mix_Playing(buffer->channel);
}

uint32_t audio_buffer_play_count(const SoundBuffer* buffer) { return buffer->play_count; }

uint32_t audio_buffer_looped_play_count(const SoundBuffer* buffer) {
  return buffer->looped_play_count;
}

void audio_buffer_release(SoundBuffer* buffer) {
  settle();
  if (buffer->chunk) {
    Mix_FreeChunk(buffer->chunk);  // halts the channel when it is playing this chunk
    buffer->device->channel_taken[buffer->channel] = false;
  }
  delete buffer;
}

MusicPerformance* audio_performance_create(SoundDevice* device) {
  if (!device) return nullptr;
  return new MusicPerformance{device, nullptr, false};
}

void audio_performance_stop(MusicPerformance* performance) {
  settle();
  if (!performance->device->silent) Mix_HaltMusic();
  performance->playing = nullptr;
}

void audio_performance_hold(MusicPerformance* performance, bool held) {
  if (performance->held == held) return;
  settle();
  performance->held = held;
  if (performance->device->silent) return;
  os_sound_held(held);
  if (held)
    Mix_PauseMusic();
  else
    Mix_ResumeMusic();
}

void audio_performance_release(MusicPerformance* performance) {
  audio_performance_stop(performance);
  delete performance;
}

std::string audio_choose_soundfont(const char* const* candidates, size_t count) {
  std::string all;
  for (size_t i = 0; i < count; ++i) {
    if (!files_path_problem(candidates[i])) return candidates[i];
    if (i > 0) all += ';';
    all += candidates[i];
  }
  return all;
}

MusicLoader* audio_loader_create() {
  settle();
  // Set in so many words: opening the mixer sets a guess of its own, which outranks the variable.
  const char* chosen = std::getenv("SDL_SOUNDFONTS");
  if (chosen && *chosen) {
    Mix_SetSoundFonts(chosen);
  } else {
    const std::string fallback =
        audio_choose_soundfont(AUDIO_DEFAULT_SOUNDFONTS, std::size(AUDIO_DEFAULT_SOUNDFONTS));
    Mix_SetSoundFonts(fallback.c_str());
  }
  return new MusicLoader{};
}

void audio_loader_release(MusicLoader* loader) { delete loader; }

namespace {

// Reads the file whole, up to limit bytes; *too_long when it holds more.
bool read_whole_file(const char* name, size_t limit, std::vector<uint8_t>* out, bool* too_long) {
  FILE* file = platform_fopen(name, "rb");
  if (!file) return false;
  uint8_t block[READ_BLOCK_BYTES];
  size_t got;
  while (out->size() <= limit && (got = std::fread(block, 1, sizeof block, file)) > 0)
    out->insert(out->end(), block, block + got);
  const bool ok = !std::ferror(file);
  std::fclose(file);
  *too_long = out->size() > limit;
  return ok && !*too_long;
}

bool is_standard_midi_file(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= MIDI_HEADER_BYTES &&
         std::memcmp(bytes.data(), MIDI_HEADER_ID, sizeof MIDI_HEADER_ID - 1) == 0;
}

uint32_t big_endian(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

// Says what is missing when a track the header announces is not all there. The synthesizer is
// still handed the song: it plays what there is, or says why it cannot.
void report_tracks(const std::vector<uint8_t>& bytes, const char* shown) {
  const uint32_t tracks = big_endian(&bytes[MIDI_TRACK_COUNT_AT], 2);
  uint64_t at = MIDI_CHUNK_HEADER_BYTES + uint64_t(big_endian(&bytes[MIDI_CHUNK_SIZE_AT], 4));
  uint32_t track = 0;
  while (track < tracks && at + MIDI_CHUNK_HEADER_BYTES <= bytes.size()) {
    const uint64_t size = big_endian(&bytes[at + MIDI_CHUNK_SIZE_AT], 4);
    const uint64_t data = at + MIDI_CHUNK_HEADER_BYTES;
    const bool is_track = std::memcmp(&bytes[at], MIDI_TRACK_ID, sizeof MIDI_TRACK_ID - 1) == 0;
    if (is_track) ++track;
    if (is_track && data + size > bytes.size()) {
      std::fprintf(stderr, "%s: %s: track %u of %u cut short: %llu of %llu bytes\n", PROGRAM_NAME,
                   shown, track, tracks, static_cast<unsigned long long>(bytes.size() - data),
                   static_cast<unsigned long long>(size));
      return;
    }
    at = data + size;
  }
  if (track < tracks) {
    std::fprintf(stderr, "%s: %s: cut short: %u of %u tracks\n", PROGRAM_NAME, shown, track,
                 tracks);
  } else if (at < bytes.size()) {
    std::fprintf(stderr, "%s: %s: %llu bytes after its last track\n", PROGRAM_NAME, shown,
                 static_cast<unsigned long long>(bytes.size() - at));
  }
}

uint32_t little_endian(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// What is wrong with a regular file given as a soundfont, in a few words; null when it is one
// RIFF form of a soundfont's kind, of the file's size.
const char* soundfont_problem(const char* path, char* why, size_t size) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return std::strerror(errno);
  uint8_t head[RIFF_HEADER_BYTES];
  const size_t got = std::fread(head, 1, sizeof head, file);
  const bool measured = std::fseek(file, 0, SEEK_END) == 0;
  const long length = measured ? std::ftell(file) : -1;
  std::fclose(file);
  if (got == 0) return "empty, not a soundfont";
  if (got < sizeof head || std::memcmp(head, "RIFF", 4) != 0)
    return "not a soundfont (it does not begin with a RIFF form)";
  bool known_form = false;
  for (const char* form : SOUNDFONT_FORMS) known_form |= std::memcmp(head + 8, form, 4) == 0;
  if (!known_form) {
    std::snprintf(why, size, "a RIFF form of type \"%.4s\", not a soundfont",
                  reinterpret_cast<const char*>(head + 8));
    return why;
  }
  const uint64_t promised = uint64_t(little_endian(head + 4)) + 8;
  if (length < 0 || uint64_t(length) == promised) return nullptr;
  // The synthesizer takes no soundfont of another size than its form's.
  if (uint64_t(length) < promised) {
    std::snprintf(why, size, "cut short: %ld of the %llu bytes its RIFF form counts", length,
                  static_cast<unsigned long long>(promised));
  } else {
    std::snprintf(why, size, "%llu bytes after its RIFF form",
                  static_cast<unsigned long long>(uint64_t(length) - promised));
  }
  return why;
}

// Sorts the soundfonts of the setting into those the synthesizer is handed and those it is
// not, each with why: a folder or a file that is no soundfont only brings a burst of its lines.
struct Soundfonts {
  std::string usable, refused;
};

int SDLCALL sort_soundfont(const char* path, void* data) {
  auto* fonts = static_cast<Soundfonts*>(data);
  char why[160];
  const char* problem = files_path_problem(path);
  if (!problem) problem = soundfont_problem(path, why, sizeof why);
  std::string& list = problem ? fonts->refused : fonts->usable;
  if (!list.empty()) list += problem ? "; " : ";";
  list += path;
  if (problem) list += std::string(": ") + problem;
  return 1;
}

int SDLCALL synthesize(void* data) {
  auto* song = static_cast<Song*>(data);
  // FluidSynth reads the soundfont's samples with an OpenMP team whose workers then spin for a
  // while on every core. This thread alone reads a small soundfont as fast, a large one a little
  // slower, and either well within the second before the title wants its song.
  if (omp_set_num_threads) omp_set_num_threads(1);
  SDL_RWops* source = SDL_RWFromConstMem(song->bytes.data(), int(song->bytes.size()));
  audio_take_synthesizer_error();
  song->music = source ? Mix_LoadMUSType_RW(source, MUS_MID, SDL_TRUE) : nullptr;
  const std::string complained = audio_take_synthesizer_error();
  if (!song->music) {
    // Say why the synthesizer refused the song: a missing soundfont is something a player can mend.
    std::fprintf(stderr, "%s: the synthesizer cannot play %s: %s\n", PROGRAM_NAME,
                 song->shown.c_str(), Mix_GetError());
  } else if (!complained.empty()) {
    // A soundfont damaged inside its RIFF form leaves the synthesizer without instruments.
    std::fprintf(stderr,
                 "%s: the synthesizer cannot read the soundfont for %s (%s); "
                 "the song plays silently\n",
                 PROGRAM_NAME, song->shown.c_str(), complained.c_str());
  }
  return 0;
}

}  // namespace

Song* audio_song_load(MusicLoader* loader, MusicPerformance* performance, const char* name) {
  settle();
  if (!loader || !performance) return nullptr;
  Song* song = new Song{performance, {}, nullptr, {}};
  char shown[SHOWN_NAME_BYTES];
  platform_disk_name(name, shown, sizeof shown);
  bool too_long = false;
  song_refusal_said = false;
  if (!read_whole_file(name, SONG_MAX_BYTES, &song->bytes, &too_long) ||
      !is_standard_midi_file(song->bytes)) {
    if (too_long) {
      std::fprintf(stderr, "%s: %s: more than %zu bytes, far more than a song\n", PROGRAM_NAME,
                   shown, SONG_MAX_BYTES);
      song_refusal_said = true;
    }
    delete song;
    return nullptr;
  }
  report_tracks(song->bytes, shown);
  if (performance->device->silent) return song;
  // FluidSynth would take the song and play it silently; the game's own Timidity patches need no
  // soundfont.
  Soundfonts fonts;
  Mix_EachSoundFont(sort_soundfont, &fonts);
  if (!performance->device->own_patches && fonts.usable.empty()) {
    std::fprintf(stderr, "%s: no soundfont to play %s with: %s\n", PROGRAM_NAME, shown,
                 fonts.refused.empty() ? "none is set" : fonts.refused.c_str());
    song_refusal_said = true;
    delete song;
    return nullptr;
  }
  Mix_SetSoundFonts(fonts.usable.c_str());
  // The title wants its song only after a second, so the first frames need not wait for it.
  // An SDL thread, so that what SDL keeps for the thread goes with it.
  song->shown = shown;
  synthesizer = SDL_CreateThread(synthesize, "synthesizer", song);
  if (!synthesizer) synthesize(song);
  return song;
}

SongPlay* audio_song_play(MusicPerformance* performance, Song* song) {
  settle();
  if (song->music && Mix_PlayMusic(song->music, PLAY_ONCE) == 0 && performance->held)
    Mix_PauseMusic();
  performance->playing = song;
  return new SongPlay{song};
}

bool audio_song_refusal_said() { return song_refusal_said; }

void audio_song_play_release(SongPlay* play) { delete play; }

void audio_song_stop(MusicPerformance* performance, Song* song) {
  if (performance->playing == song) audio_performance_stop(performance);
}

bool audio_song_is_playing(const MusicPerformance* performance, const Song* song) {
  settle();
  return song->music && performance->playing == song && Mix_PlayingMusic();
}

void audio_song_release(Song* song) {
  settle();
  if (song->performance->playing == song) song->performance->playing = nullptr;
  if (song->music) Mix_FreeMusic(song->music);  // halts it when it is playing
  delete song;
}
