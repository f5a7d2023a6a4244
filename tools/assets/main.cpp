// Writes every picture, sound and the song the game loads, and the desktop icons, into the given
// folder:
//   mw-assets OUTPUT_FOLDER [--sheet SHEET.png]
#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "generator.h"

namespace {

// Cairo and fontconfig keep font caches for the life of the process; let them go so that a leak
// checker sees only leaks of ours.
void release_font_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

int generate(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "--sheet") == 0)) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [--sheet SHEET.png]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  std::vector<Picture> pictures;
  add_scenes(pictures);
  add_figures(pictures);
  pictures.push_back(window_icon());
  // A hole in a scene would show as black in the game.
  bool holes = false;
  for (const Picture& p : pictures) {
    if (p.unpainted == 0) continue;
    std::fprintf(stderr, "%s: %d pixels that no paint covers, the first at (%d, %d)\n",
                 p.path.c_str(), p.unpainted, p.first_unpainted % p.width,
                 p.first_unpainted / p.width);
    holes = true;
  }
  if (holes) return 1;
  if (argc == 4) {
    if (!write_contact_sheet(pictures, argv[3])) {
      std::fprintf(stderr, "cannot write %s\n", argv[3]);
      return 1;
    }
    return 0;
  }
  std::vector<SoundFile> files = make_sounds();
  for (const Picture& p : pictures) {
    files.push_back({p.path, bmp_encode(p.width, p.height, 24, p.pixels)});
  }
  for (const SoundFile& f : files) {
    const std::filesystem::path path = root / f.path;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!write_file(path.string(), f.bytes)) {
      std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
      return 1;
    }
  }
  if (!write_icons((root / "icons").string())) {
    std::fprintf(stderr, "cannot write the icons in %s\n", (root / "icons").string().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = generate(argc, argv);
  release_font_caches();
  return status;
}
