// The instrument patches a song needs from a Timidity configuration, so that a build can ship
// those alone.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

// What a Standard MIDI File plays: the General MIDI programs of its melodic channels (bank 0) and
// the keys struck on the drum channel.
struct SongVoices {
  std::set<int> programs;
  std::set<int> drums;
};
// False, with the reason, when the bytes are not a whole Standard MIDI File.
bool song_voices(const std::vector<uint8_t>& midi, SongVoices* out, std::string* error);

// A Timidity configuration's bank 0 and drum set 0: each number's line (the patch's file and its
// options), and the folder its patch files are named from.
struct PatchSet {
  std::string dir;
  std::map<int, std::string> tones;
  std::map<int, std::string> drums;
};
PatchSet read_patch_set(const std::string& text);

// The configuration that holds only what the song plays; the numbers it plays that have no patch
// go in missing, as "program N" or "drum N".
PatchSet patches_for(const SongVoices& voices, const PatchSet& all,
                     std::vector<std::string>* missing);
std::string write_patch_set(const PatchSet& set);
// The first word of a patch line: the file it names.
std::string patch_file(const std::string& line);
