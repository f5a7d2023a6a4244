/*
 * Puts given bytes into temporary files and handles 16-bit pixels and little-endian fields for the
 * tests. The put and pixels16 helpers split values by arithmetic, so the bytes come out low first
 * on any host.
 */
#include "fixtures.h"
#include "platform/surfaces/surface.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

TempFile::TempFile(const Bytes& contents) {
  std::string pattern = (std::filesystem::temp_directory_path() / "mw-graphics-XXXXXX").string();
  // mkstemp replaces the X's in place, so pattern holds the real name only after this call.
  const int fd = mkstemp(pattern.data());
  if (fd >= 0) close(fd);
  path = pattern;
  write_file(path, contents);
}

TempFile::~TempFile() { std::remove(path.c_str()); }

void put_le16(Bytes& b, size_t at, uint16_t v) {
  b.at(at) = v & 0xFF;
  b.at(at + 1) = v >> 8;
}

void put_le32(Bytes& b, size_t at, uint32_t v) {
  put_le16(b, at, v & 0xFFFF);
  put_le16(b, at + 2, v >> 16);
}

Bytes pixels16(const std::vector<uint16_t>& values) {
  Bytes b;
  for (uint16_t v : values) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
  }
  return b;
}

uint16_t pixel_at(const Surface* s, int32_t x, int32_t y) {
  return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(s->pixels) +
                                           y * s->pitch)[x];
}
