/*
 * Finds which instruments a MIDI song plays and cuts a Timidity configuration down to them.
 * song_voices walks the file's chunks and hands each track to read_track, which gathers programs
 * and drum keys in one SongVoices. read_patch_set turns configuration text into maps keyed by
 * number, patches_for looks the song's numbers up in them, and write_patch_set turns the result
 * back into text. Everything works on bytes and strings in memory, so opening and copying files is
 * left to the caller.
 */
#include "patches.h"

#include <sstream>

namespace {
// Channels count from 0 here, so this is the one General MIDI calls channel 10.
constexpr int kDrumChannel = 9;
constexpr size_t kHeaderBytes = 14, kChunkHeaderBytes = 8;

uint32_t big_endian(const uint8_t* p, int bytes) {
  uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
  return value;
}

// A cursor that stays within its bytes. Reading past the end yields 0 and clears ok for good, so
// callers can read on and test ok once.
struct Reader {
  const uint8_t* at;
  const uint8_t* end;
  bool ok = true;
  uint8_t byte() {
    if (at == end) {
      ok = false;
      return 0;
    }
    return *at++;
  }
  // Seven bits a byte, high bit set on all but the last: 0x81 0x48 gives 1 * 128 + 72 = 200. A
  // fourth byte that still has the high bit set is an error.
  uint32_t varlen() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t b = byte();
      value = value << 7 | (b & 0x7f);
      if (!(b & 0x80)) return value;
    }
    ok = false;
    return 0;
  }
  void skip(uint32_t n) {
    // Compares with what is left before moving, so at cannot pass end however large n is.
    if (uint32_t(end - at) < n) {
      ok = false;
      at = end;
    } else {
      at += n;
    }
  }
};

// One track: its program changes and notes. A melodic channel that plays before any program
// change plays program 0, as General MIDI starts every channel.
bool read_track(Reader r, SongVoices* out, bool program_set[16]) {
  uint8_t status = 0;
  while (r.ok && r.at < r.end) {
    // The delta time is dropped: what is played matters here, not when.
    r.varlen();
    uint8_t first = r.byte();
    if (first == 0xff) {
      r.byte();
      r.skip(r.varlen());
      continue;
    }
    if (first == 0xf0 || first == 0xf7) {
      r.skip(r.varlen());
      continue;
    }
    uint8_t data = 0;
    if (first & 0x80) {
      status = first;
      data = r.byte();
    } else if (status) {
      data = first;  // running status
    } else {
      return false;
    }
    const int channel = status & 0x0f;
    switch (status & 0xf0) {
      case 0xc0:
        if (channel != kDrumChannel) {
          out->programs.insert(data & 0x7f);
          program_set[channel] = true;
        }
        break;
      case 0xd0: break;
      case 0x90: {
        // Read even for a note that doesn't count, to keep the cursor on the event boundary.
        // Velocity 0 is a note-off.
        const uint8_t velocity = r.byte();
        if (velocity == 0) break;
        if (channel == kDrumChannel) {
          out->drums.insert(data & 0x7f);
        } else if (!program_set[channel]) {
          out->programs.insert(0);
          program_set[channel] = true;
        }
        break;
      }
      default: r.byte(); break;  // the other channel messages carry two bytes
    }
  }
  return r.ok;
}
}  // namespace

bool song_voices(const std::vector<uint8_t>& midi, SongVoices* out, std::string* error) {
  *out = SongVoices{};
  if (midi.size() < kHeaderBytes || midi[0] != 'M' || midi[1] != 'T' || midi[2] != 'h' ||
      midi[3] != 'd') {
    *error = "not a Standard MIDI File";
    return false;
  }
  const uint32_t tracks = big_endian(&midi[10], 2);
  size_t at = kChunkHeaderBytes + big_endian(&midi[4], 4);
  // Shared by all tracks, so a program set in one track still holds for its channel in the tracks
  // read after it.
  bool program_set[16] = {};
  for (uint32_t track = 0; track < tracks; ++track) {
    if (at + kChunkHeaderBytes > midi.size()) {
      *error =
          "track " + std::to_string(track + 1) + " of " + std::to_string(tracks) + " is missing";
      return false;
    }
    const uint32_t size = big_endian(&midi[at + 4], 4);
    const size_t data = at + kChunkHeaderBytes;
    if (data + size > midi.size()) {
      *error = "track " + std::to_string(track + 1) + " is cut short";
      return false;
    }
    const bool is_track =
        midi[at] == 'M' && midi[at + 1] == 'T' && midi[at + 2] == 'r' && midi[at + 3] == 'k';
    if (!is_track) {
      // Cancels the loop's increment, so only real tracks count. At track 0 the unsigned value
      // wraps and the increment brings it back to 0.
      --track;  // a chunk of another kind, which readers skip
    } else if (!read_track(Reader{&midi[data], &midi[data] + size}, out, program_set)) {
      *error = "track " + std::to_string(track + 1) + " has a broken event";
      return false;
    }
    at = data + size;
  }
  return true;
}

PatchSet read_patch_set(const std::string& text) {
  PatchSet set;
  std::map<int, std::string>* section = nullptr;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    int number = 0;
    if (first == "dir") {
      words >> set.dir;
    } else if (first == "bank" || first == "drumset") {
      words >> number;
      // Lines under any other bank or drum set find a null section and are ignored.
      section = number != 0 ? nullptr : first == "bank" ? &set.tones : &set.drums;
    } else if (section && first.find_first_not_of("0123456789") == std::string::npos) {
      std::string rest;
      std::getline(words >> std::ws, rest);
      while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r')) rest.pop_back();
      // A number given twice keeps its later line.
      if (!rest.empty()) (*section)[std::stoi(first)] = rest;
    }
  }
  return set;
}

PatchSet patches_for(const SongVoices& voices, const PatchSet& all,
                     std::vector<std::string>* missing) {
  PatchSet chosen{all.dir, {}, {}};
  auto pick = [missing](const std::set<int>& used, const std::map<int, std::string>& from,
                        std::map<int, std::string>* to, const char* kind) {
    for (const int n : used) {
      const auto found = from.find(n);
      if (found == from.end())
        missing->push_back(std::string(kind) + " " + std::to_string(n));
      else
        (*to)[n] = found->second;
    }
  };
  pick(voices.programs, all.tones, &chosen.tones, "program");
  pick(voices.drums, all.drums, &chosen.drums, "drum");
  return chosen;
}

std::string write_patch_set(const PatchSet& set) {
  std::string text = "# The instruments the game's song plays, from freepats.\n";
  if (!set.dir.empty()) text += "dir " + set.dir + "\n";
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on " " + std::to_string(n).
  auto add_section = [&text](const char* heading, const std::map<int, std::string>& lines) {
    text += heading;
    for (const auto& [n, line] : lines) {
      text += ' ';
      text += std::to_string(n);
      text += '\t';
      text += line;
      text += '\n';
    }
  };
  add_section("bank 0\n", set.tones);
  add_section("drumset 0\n", set.drums);
  return text;
}

std::string patch_file(const std::string& line) {
  // With no blank in the line, find_first_of gives npos and substr returns the whole line.
  return line.substr(0, line.find_first_of(" \t"));
}
