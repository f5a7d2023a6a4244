// Shared helpers of the audio tests: a scratch folder for fixture files, and readers of what
// SDL's disk audio driver captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "formats.h"

// Each test gets its own empty folder; files are loaded by their full names.
class AudioFiles : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string path(const std::string& name) const;
  std::string write(const std::string& name, const Bytes& bytes) const;

  std::filesystem::path folder;
};

// n samples of one 8-bit level.
Bytes level_samples(size_t n, uint8_t level);
// The level an 8-bit sample has in the 16-bit device output.
int expected_level(uint8_t sample);

// A song of one note held for the given number of quarter notes at 120 beats a minute.
Bytes one_note_song(uint32_t quarters);

// Sends the output to a capture file instead of a sound card; call before sound_init.
void capture_output_to(const std::string& file);
// Waits until the capture file has grown by at least this many stereo 16-bit frames. The wait
// follows the output, not the clock, so a slow machine only makes it longer.
void wait_for_output_frames(const std::string& file, size_t frames);

// One channel (0 left, 1 right) of a captured stereo 16-bit file.
std::vector<int16_t> captured_channel(const std::string& file, int channel);

struct LevelRun {
  int level;
  size_t frames;
};
// Splits the output into runs of a steady level, leaving out runs shorter than min_frames (the
// resampler's ripple at each change of level).
std::vector<LevelRun> steady_runs(const std::vector<int16_t>& frames, size_t min_frames);
// The levels of runs, each rounded to the nearest step of an 8-bit sample.
std::vector<int> levels_of(const std::vector<LevelRun>& runs);
