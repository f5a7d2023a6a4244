#include "formats.h"

#include <cstdio>

namespace {

void put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}

void put32(Bytes& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

void put_tag(Bytes& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

}  // namespace

Bytes bmp_encode(int32_t width, int32_t height, int bits, const Bytes& pixels, bool pad_rows) {
  const uint32_t row = uint32_t(width) * uint32_t(bits / 8);
  const uint32_t stride = pad_rows ? (row + 3) & ~3u : row;
  const uint32_t image_size = stride * uint32_t(height);
  const uint32_t offset = 14 + 40;
  Bytes b;
  b.reserve(offset + image_size);
  put16(b, 0x4D42);
  put32(b, offset + image_size);
  put16(b, 0);
  put16(b, 0);
  put32(b, offset);
  put32(b, 40);
  put32(b, uint32_t(width));
  put32(b, uint32_t(height));
  put16(b, 1);
  put16(b, uint32_t(bits));
  put32(b, 0);  // no compression
  put32(b, image_size);
  put32(b, 2835);  // 72 dpi
  put32(b, 2835);
  put32(b, 0);
  put32(b, 0);
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* src = pixels.data() + size_t(y) * row;
    b.insert(b.end(), src, src + row);
    b.insert(b.end(), stride - row, 0);
  }
  return b;
}

Bytes wav_encode(const Bytes& samples, uint32_t rate, uint16_t channels, uint16_t bits,
                 uint16_t format_tag) {
  const uint16_t block = uint16_t(channels * bits / 8);
  Bytes b;
  put_tag(b, "RIFF");
  put32(b, uint32_t(4 + 8 + 16 + 8 + samples.size() + (samples.size() & 1)));
  put_tag(b, "WAVE");
  put_tag(b, "fmt ");
  put32(b, 16);
  put16(b, format_tag);
  put16(b, channels);
  put32(b, rate);
  put32(b, rate * block);
  put16(b, block);
  put16(b, bits);
  put_tag(b, "data");
  put32(b, uint32_t(samples.size()));
  b.insert(b.end(), samples.begin(), samples.end());
  if (samples.size() & 1) b.push_back(0);  // chunks are word-aligned
  return b;
}

bool write_file(const std::string& path, const Bytes& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}
