// Copies the patches a song plays out of a Timidity configuration, with a configuration of
// their own that names them from its folder:
//   mw-patches SONG.mid TIMIDITY.cfg OUTPUT_FOLDER
// Fails, naming each one, when the song plays a program or a drum that has no patch.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "patches.h"

namespace {
bool read_file(const std::filesystem::path& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s SONG.mid TIMIDITY.cfg OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path config = argv[2], out = argv[3];
  std::string song, text, error;
  if (!read_file(argv[1], &song) || !read_file(config, &text)) {
    std::fprintf(stderr, "%s: cannot read %s or %s\n", argv[0], argv[1], argv[2]);
    return 1;
  }
  SongVoices voices;
  if (!song_voices(std::vector<uint8_t>(song.begin(), song.end()), &voices, &error)) {
    std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], error.c_str());
    return 1;
  }
  const PatchSet all = read_patch_set(text);
  std::vector<std::string> missing;
  PatchSet chosen = patches_for(voices, all, &missing);
  for (const std::string& m : missing)
    std::fprintf(stderr, "%s: %s has no %s\n", argv[0], argv[2], m.c_str());
  if (!missing.empty()) return 1;

  // Patch names are taken from the configuration's folder, or its "dir"; the copy's are from
  // its own folder, wherever that is.
  const std::filesystem::path from =
      all.dir.empty() ? config.parent_path() : std::filesystem::path(all.dir);
  chosen.dir.clear();
  std::error_code e;
  for (const auto* section : {&chosen.tones, &chosen.drums}) {
    for (const auto& entry : *section) {
      std::string name = patch_file(entry.second);
      if (std::filesystem::path(name).extension().empty()) name += ".pat";
      std::filesystem::create_directories((out / name).parent_path(), e);
      if (!std::filesystem::copy_file(from / name, out / name,
                                      std::filesystem::copy_options::overwrite_existing, e)) {
        std::fprintf(stderr, "%s: cannot copy %s: %s\n", argv[0], (from / name).c_str(),
                     e.message().c_str());
        return 1;
      }
    }
  }
  std::ofstream cfg(out / "timidity.cfg", std::ios::binary);
  cfg << write_patch_set(chosen);
  if (!cfg.flush()) {
    std::fprintf(stderr, "%s: cannot write %s\n", argv[0], (out / "timidity.cfg").c_str());
    return 1;
  }
  return 0;
}
