// Feeds arbitrary bytes to the BMP loader as a file, then copies a frame out of whatever it
// took, so that a record that claims more pixels than it holds shows up.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "graphics/bitmap.h"
#include "graphics/sprite.h"

namespace {

Sprite frame_sprite;

void copy_a_frame(const Bitmap& bitmap) {
  if (!frame_sprite.frames[0]) sprite_create(&frame_sprite, 0, 0, 16, 16, 1, SPRITE_VISIBLE, 0, 0, 16);
  sprite_load_frame(&frame_sprite, &bitmap, 0, 1, 1, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = memfd_create("bitmap", 0);
  if (fd < 0) return 0;
  for (size_t done = 0; done < size;) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n <= 0) break;
    done += size_t(n);
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  Bitmap bitmap{};
  if (bitmap_load(&bitmap, path) == 1) copy_a_frame(bitmap);
  bitmap_unload(&bitmap);
  close(fd);
  return 0;
}
