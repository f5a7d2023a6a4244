/*
 * Builds the audio tests' input files and turns the sound SDL writes to disk back into levels a
 * test can compare. A test redirects the output before the device opens, plays something, waits
 * for the capture file to grow, then takes one channel from it, splits that into steady runs and
 * rounds them to levels. Capture is read as interleaved 16-bit stereo, low byte first.
 */
#include "fixtures.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Two levels closer than this are the same level: the float conversion rounds by a step or two.
constexpr int LEVEL_TOLERANCE = 64;
constexpr size_t BYTES_PER_FRAME = 4;
// One step of an 8-bit sample in the 16-bit output.
constexpr int LEVEL_STEP = 256;
// Only a machine that is stuck takes this long to write a few buffers of sound.
constexpr auto OUTPUT_DEADLINE = std::chrono::seconds(60);

}  // namespace

void AudioFiles::SetUp() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  // A parameterised test's name holds a slash, which would make a folder inside a folder.
  std::string name = info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  // The process id and test name keep tests that run at the same time out of each other's folders.
  folder = std::filesystem::temp_directory_path() /
           ("mw-audio-" + std::to_string(getpid()) + "-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
}

void AudioFiles::TearDown() { std::filesystem::remove_all(folder); }

std::string AudioFiles::path(const std::string& name) const { return (folder / name).string(); }

std::string AudioFiles::write(const std::string& name, const Bytes& bytes) const {
  std::string full = path(name);
  EXPECT_TRUE(write_file(full, bytes)) << full;
  return full;
}

Bytes level_samples(size_t n, uint8_t level) { return Bytes(n, level); }

// Silence is 128 in unsigned 8-bit sound, so 128 gives 0, 200 gives 72 * 256 = 18432 and 0 gives
// -32768.
int expected_level(uint8_t sample) { return (int(sample) - 128) * LEVEL_STEP; }

Bytes one_note_song(uint32_t quarters) {
  constexpr uint16_t TICKS_PER_QUARTER = 480;
  constexpr uint32_t HALF_A_SECOND = 500000;
  constexpr int SQUARE_LEAD = 80, MIDDLE_C = 60, LOUD = 120;
  const uint32_t end = quarters * TICKS_PER_QUARTER;
  MidiTrack track = {midi_tempo(0, HALF_A_SECOND), midi_program(0, 0, SQUARE_LEAD),
                     midi_note_on(0, 0, MIDDLE_C, LOUD), midi_note_off(end, 0, MIDDLE_C)};
  return midi_encode({track}, TICKS_PER_QUARTER);
}

void capture_output_to(const std::string& file) {
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

void wait_for_output_frames(const std::string& file, size_t frames) {
  auto size = [&] {
    std::error_code error;
    const auto bytes = std::filesystem::file_size(file, error);
    // A file not yet created counts as empty, so the wait may begin before the device has written
    // anything.
    return error ? 0 : size_t(bytes);
  };
  // Counts from the size at the call: frames captured earlier do not shorten the wait.
  const size_t target = size() + frames * BYTES_PER_FRAME;
  const auto deadline = std::chrono::steady_clock::now() + OUTPUT_DEADLINE;
  while (size() < target) {
    // A failed assertion leaves only this function; the calling test runs on.
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the device stopped writing";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::vector<int16_t> captured_channel(const std::string& file, int channel) {
  std::ifstream in(file, std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples;
  // Left samples start at byte 0 of a frame and right ones at byte 2. A sample cut in half at the
  // end of the file is dropped.
  for (size_t i = 2 * size_t(channel); i + 2 <= bytes.size(); i += BYTES_PER_FRAME) {
    samples.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
  }
  return samples;
}

std::vector<LevelRun> steady_runs(const std::vector<int16_t>& frames, size_t min_frames) {
  std::vector<LevelRun> all;
  for (int16_t v : frames) {
    // Compares with the run's first sample, not the previous one, so a slow drift cannot stretch a
    // run without limit.
    if (!all.empty() && std::abs(v - all.back().level) <= LEVEL_TOLERANCE) {
      ++all.back().frames;
    } else {
      all.push_back({v, 1});
    }
  }
  std::vector<LevelRun> steady;
  for (const LevelRun& run : all) {
    if (run.frames < min_frames) continue;
    // Once a short ripple is dropped, equal levels on both sides of it join into one run; the
    // ripple's own frames are not counted.
    if (!steady.empty() && std::abs(run.level - steady.back().level) <= LEVEL_TOLERANCE) {
      steady.back().frames += run.frames;
    } else {
      steady.push_back(run);
    }
  }
  return steady;
}

std::vector<int> levels_of(const std::vector<LevelRun>& runs) {
  std::vector<int> levels;
  for (const LevelRun& run : runs)
    levels.push_back(int(std::lround(double(run.level) / LEVEL_STEP)) * LEVEL_STEP);
  return levels;
}
