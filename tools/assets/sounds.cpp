// The start call and the four win jingles: 8-bit unsigned mono at 11025 Hz.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "generator.h"

namespace {

constexpr int kRate = 11025;
constexpr double kPeak = 0.9;  // loudest sample, as a share of full scale

using Signal = std::vector<double>;

uint32_t read32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t read16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// The samples of a 16-bit PCM WAV file (the first channel), or nothing for any other file.
Signal pcm16_samples(const Bytes& wav, int& rate) {
  if (wav.size() < 12 || std::string(wav.begin(), wav.begin() + 4) != "RIFF" ||
      std::string(wav.begin() + 8, wav.begin() + 12) != "WAVE") {
    return {};
  }
  int channels = 0, bits = 0;
  for (size_t at = 12; at + 8 <= wav.size();) {
    const std::string id(wav.begin() + at, wav.begin() + at + 4);
    const size_t size = std::min<size_t>(read32(wav, at + 4), wav.size() - at - 8);
    const size_t body = at + 8;
    if (id == "fmt " && size >= 16) {
      if (read16(wav, body) != 1) return {};
      channels = read16(wav, body + 2);
      rate = int(read32(wav, body + 4));
      bits = read16(wav, body + 14);
    } else if (id == "data" && channels > 0 && bits == 16 && rate > 0) {
      Signal out;
      const size_t frame = size_t(channels) * 2;
      for (size_t i = 0; i + frame <= size; i += frame) {
        out.push_back(int16_t(read16(wav, body + i)) / 32768.0);
      }
      return out;
    }
    at = body + size + (size & 1);
  }
  return {};
}

// Each output sample is the mean of the input samples it spans: a box filter is enough to
// keep speech from aliasing when it is halved from 22050 Hz.
Signal resample(const Signal& in, int from_rate) {
  if (from_rate == kRate) return in;
  const double ratio = double(from_rate) / kRate;
  Signal out(size_t(in.size() / ratio));
  for (size_t i = 0; i < out.size(); ++i) {
    const size_t a = size_t(i * ratio),
                 b = std::max(a + 1, std::min(in.size(), size_t((i + 1) * ratio)));
    double sum = 0;
    for (size_t j = a; j < b; ++j) sum += in[j];
    out[i] = sum / double(b - a);
  }
  return out;
}

Bytes to_unsigned8(Signal s) {
  double peak = 0;
  for (const double v : s) peak = std::max(peak, std::fabs(v));
  const double gain = peak > 0 ? kPeak / peak : 0;
  Bytes out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    out[i] = uint8_t(std::clamp(std::lround(128 + 127 * gain * s[i]), 0L, 255L));
  }
  return out;
}

double key_hz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

// A plucked tone: a mix of square and triangle with a quick attack and an exponential fade.
void add_note(Signal& s, double start, double length, int key, double level, double brightness) {
  const size_t first = size_t(start * kRate), count = size_t(length * kRate);
  if (s.size() < first + count) s.resize(first + count);
  const double hz = key_hz(key);
  for (size_t i = 0; i < count; ++i) {
    const double t = double(i) / kRate;
    const double phase = std::fmod(t * hz, 1.0);
    const double square = phase < 0.5 ? 1 : -1;
    const double triangle = 4 * std::fabs(phase - 0.5) - 1;
    const double attack = std::min(1.0, t / 0.006);
    const double release = std::min(1.0, (length - t) / 0.02);
    const double fade = std::exp(-3.0 * t / length);
    s[first + i] +=
        level * attack * release * fade * (brightness * square + (1 - brightness) * triangle);
  }
}

struct Note {
  double beat;
  double beats;
  int key;
};

Signal play(const std::vector<Note>& melody, const std::vector<Note>& bass, double tempo,
            double brightness) {
  const double beat = 60.0 / tempo;
  Signal s;
  for (const Note& n : melody) add_note(s, n.beat * beat, n.beats * beat, n.key, 0.6, brightness);
  for (const Note& n : bass) add_note(s, n.beat * beat, n.beats * beat, n.key, 0.45, 0.1);
  return s;
}

// Four distinct jingles, one for each level won.
Signal jingle(int level) {
  switch (level) {
    case 1:  // a bright rising arpeggio that lands on the octave
      return play({{0, .5, 72}, {.5, .5, 76}, {1, .5, 79}, {1.5, 1.5, 84}},
                  {{0, 1.5, 48}, {1.5, 1.5, 43}}, 200, 0.5);
    case 2:  // a bouncy skip with a turn at the end
      return play(
          {{0, .5, 79}, {.5, .5, 81}, {1, .5, 83}, {1.5, .5, 86}, {2, .5, 83}, {2.5, 1.5, 91}},
          {{0, 1, 43}, {1, 1, 50}, {2, 2, 55}}, 220, 0.35);
    case 3:  // a swinging call and answer in F
      return play({{0, .75, 77},
                   {.75, .25, 81},
                   {1, .75, 84},
                   {1.75, .25, 81},
                   {2, .5, 82},
                   {2.5, .5, 86},
                   {3, 1.5, 89}},
                  {{0, 2, 41}, {2, 1, 46}, {3, 1.5, 53}}, 190, 0.65);
    default:  // a fanfare with a held final chord
      return play({{0, .33, 74},
                   {.33, .33, 74},
                   {.66, .34, 74},
                   {1, 1, 79},
                   {2, .5, 78},
                   {2.5, .5, 79},
                   {3, 2, 83},
                   {3, 2, 86}},
                  {{0, 1, 43}, {1, 1, 50}, {2, 1, 47}, {3, 2, 43}}, 160, 0.5);
  }
}

// espeak-ng speaks the start call (its WAV on a pipe, sizes left open); nothing when it is not
// there.
Signal spoken(const char* text) {
  const std::string command = std::string("espeak-ng -v en-us+f3 -s 150 -p 70 -a 180 --stdout \"") +
                              text + "\" 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  Bytes wav;
  uint8_t buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    wav.insert(wav.end(), buffer, buffer + n);
  if (pclose(pipe) != 0) return {};
  int rate = 0;
  const Signal voice = pcm16_samples(wav, rate);
  if (voice.empty()) return {};
  Signal out = resample(voice, rate);
  // The speaker leaves a pause after the words; the chime follows them straight away.
  double peak = 0;
  for (const double v : out) peak = std::max(peak, std::fabs(v));
  while (!out.empty() && std::fabs(out.back()) < 0.02 * peak) out.pop_back();
  return out;
}

// Without espeak-ng: three sung syllables, "here we go", with a lift on the last one.
Signal sung_call() {
  Signal s;
  const double starts[] = {0, 0.2, 0.4}, lengths[] = {0.18, 0.18, 0.45};
  const int keys[] = {67, 69, 74};
  for (int i = 0; i < 3; ++i) add_note(s, starts[i], lengths[i], keys[i], 0.7, 0.3);
  return s;
}

}  // namespace

std::vector<SoundFile> make_sounds() {
  std::vector<SoundFile> out;
  Signal call = spoken("Here we go!");
  if (call.empty()) {
    std::fprintf(stderr,
                 "espeak-ng did not speak the start call: it is sung instead, and "
                 "SOUNDS/here we go.wav differs from tools/assets/assets.sha256\n");
    call = sung_call();
  }
  // A quick chime after the call.
  const double end = double(call.size()) / kRate;
  Signal chime;
  add_note(chime, 0, 0.12, 84, 0.25, 0.3);
  add_note(chime, 0.08, 0.12, 88, 0.25, 0.3);
  add_note(chime, 0.16, 0.3, 91, 0.25, 0.3);
  const size_t offset = size_t(end * kRate);
  call.resize(offset + chime.size());
  for (size_t i = 0; i < chime.size(); ++i) call[offset + i] += chime[i];
  out.push_back({"SOUNDS/here we go.wav", wav_encode(to_unsigned8(call))});
  for (int level = 1; level <= 4; ++level) {
    out.push_back(
        {"SOUNDS/beatL" + std::to_string(level) + ".wav", wav_encode(to_unsigned8(jingle(level)))});
  }
  out.push_back({"SOUNDS/Marlo and Wren Theme Song.mid", make_theme_song()});
  return out;
}
