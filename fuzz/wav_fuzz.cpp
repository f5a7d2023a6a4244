// Feeds arbitrary files to the WAV loader: it must never read outside its buffers, and a sound it
// accepts never holds more bytes than the file had.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/sound.h"

namespace {

std::string input_path;

void remove_input() { std::remove(input_path.c_str()); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A device that mixes nothing, so that conversion runs without a sound card.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  input_path = (std::filesystem::temp_directory_path() /
                ("mw-wav-fuzz-" + std::to_string(getpid()) + ".wav"))
                   .string();
  std::atexit(remove_input);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(input_path.c_str(), "wb");
  if (!file) std::abort();
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) std::abort();

  sound_init();  // the first call opens the device; later ones empty the table
  const int32_t id = sound_load_wav(input_path.c_str(), 0xE0);
  if (id < -1 || id >= SOUND_SLOTS) std::abort();
  if (id >= 0 && (sound_table[id].size < 0 || size_t(sound_table[id].size) > size)) std::abort();
  return 0;
}
