// The BMP loader. It reads uncompressed 8-, 16- and 24-bit files into rows top row first, packed
// one after another; 24-bit pixels become 16-bit ones in the display's layout.
//
// The game's own pictures are bottom-up, unpadded, with a correct image size and the pixel data
// last in the file. Files that image editors write are also read: rows padded to 4 bytes (taken
// whenever the image size is not exactly that of unpadded rows), top-down rows (negative height)
// and data that is not at the end (the header's pixel offset is used when the whole block lies
// there). Whatever the file, nothing is read or written outside the buffers: a file whose pixel
// block is not all there, or that is compressed or absurdly large, is refused.
#include "graphics/bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/files/files.h"

namespace {

constexpr uint16_t BMP_TYPE = 0x4D42;  // "BM"
constexpr int32_t FILE_HEADER_SIZE = 14;
constexpr int32_t INFO_HEADER_SIZE = 40;
constexpr int32_t PALETTE_ENTRIES = 256;
constexpr int32_t PALETTE_ENTRY_SIZE = 4;
constexpr uint8_t PC_NOCOLLAPSE = 4;
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;  // 16-bit masks; the values are kept as they are anyway
constexpr int32_t PIXEL_FORMAT_555 = 15;
constexpr int64_t MAX_SIDE = 32768;
constexpr int64_t ROW_ALIGN = 4;

uint16_t get16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return uint32_t(get16(p)) | uint32_t(get16(p + 2)) << 16; }

BitmapFileHeader parse_file_header(const uint8_t* p) {
  return {get16(p), get32(p + 2), get16(p + 6), get16(p + 8), get32(p + 10)};
}

BitmapInfoHeader parse_info_header(const uint8_t* p) {
  return {get32(p),      int32_t(get32(p + 4)),  int32_t(get32(p + 8)),
          get16(p + 12), get16(p + 14),          get32(p + 16),
          get32(p + 20), int32_t(get32(p + 24)), int32_t(get32(p + 28)),
          get32(p + 32), get32(p + 36)};
}

bool read_at(FILE* f, int64_t pos, void* out, size_t n) {
  return std::fseek(f, long(pos), SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

int64_t file_length(FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  return std::ftell(f);
}

// The palette follows the information header, whatever that header's size; a file may hold
// fewer than 256 entries (colours used), and the rest then stay zero.
void read_palette(FILE* f, int64_t length, Bitmap* bitmap) {
  std::memset(bitmap->palette, 0, sizeof bitmap->palette);
  const uint32_t used = bitmap->info_header.colours_used;
  int64_t entries = used > 0 && used < uint32_t(PALETTE_ENTRIES) ? used : PALETTE_ENTRIES;
  const int64_t start = FILE_HEADER_SIZE + int64_t(bitmap->info_header.header_size);
  const int64_t available = (length - start) / PALETTE_ENTRY_SIZE;
  if (available < entries) entries = available > 0 ? available : 0;
  uint8_t raw[PALETTE_ENTRIES * PALETTE_ENTRY_SIZE];
  if (entries > 0 && !read_at(f, start, raw, size_t(entries * PALETTE_ENTRY_SIZE))) entries = 0;
  for (int64_t i = 0; i < PALETTE_ENTRIES; ++i) {
    PaletteEntry& e = bitmap->palette[i];
    if (i < entries) {
      const uint8_t* p = raw + i * PALETTE_ENTRY_SIZE;
      e = {p[2], p[1], p[0], 0};  // stored blue, green, red, reserved
    }
    e.flags = PC_NOCOLLAPSE;
  }
}

// Where the pixel rows are and how far apart; false when the file cannot hold them.
struct PixelBlock {
  int64_t start;
  int64_t stride;
  int64_t after;  // bytes of the file past the rows
};

bool locate_pixels(const Bitmap* bitmap, int64_t length, int64_t rows, PixelBlock* block) {
  const BitmapInfoHeader& info = bitmap->info_header;
  const int64_t packed_row = int64_t(info.width) * (info.bit_count / 8);
  const int64_t padded_row = (packed_row + ROW_ALIGN - 1) / ROW_ALIGN * ROW_ALIGN;
  block->stride = int64_t(info.image_size) == packed_row * rows ? packed_row : padded_row;
  const int64_t size = block->stride * rows;
  const int64_t headers = FILE_HEADER_SIZE + INFO_HEADER_SIZE;
  const int64_t offset = bitmap->file_header.offset;
  if (offset >= headers && offset + size <= length) {
    block->start = offset;
    block->after = length - offset - size;
  } else if (headers + size <= length) {
    block->start = length - size;  // the pixel data taken as the end of the file
    block->after = 0;
  } else {
    return false;
  }
  return true;
}

bool format_supported(const BitmapInfoHeader& info) {
  switch (info.bit_count) {
    case 8:
    case 24: return info.compression == BI_RGB;
    case 16: return info.compression == BI_RGB || info.compression == BI_BITFIELDS;
    default: return false;
  }
}

// Each 8-bit channel's share of a 16-bit pixel in the display's layout: a pixel is then three
// lookups and two ors, about half the work of shifting each channel into place.
struct ChannelTables {
  uint16_t red[256], green[256], blue[256];
};

ChannelTables channel_tables() {
  const bool is_555 = pixel_format == PIXEL_FORMAT_555;
  ChannelTables t;
  for (int v = 0; v < 256; ++v) {
    t.red[v] = uint16_t((v >> 3) << (is_555 ? 10 : 11));
    t.green[v] = uint16_t((v >> (is_555 ? 3 : 2)) << 5);
    t.blue[v] = uint16_t(v >> 3);
  }
  return t;
}

// 3-byte pixels, stored blue, green, red, packed into 16 bits.
void convert_row(const ChannelTables& t, const uint8_t* __restrict p, int64_t width,
                 uint16_t* __restrict dst) {
  for (int64_t x = 0; x < width; ++x)
    dst[x] = uint16_t(t.red[p[3 * x + 2]] | t.green[p[3 * x + 1]] | t.blue[p[3 * x]]);
}

constexpr int64_t READ_CHUNK_BYTES = 64 * 1024;

// Reads the rows into out, packed and top row first: 1 or 2 bytes a pixel kept as they are, or
// 3-byte pixels converted to 16 bits. Rows are read many at a time and each goes straight to its
// place, so a bottom-up file needs no second pass.
bool read_rows(FILE* f, const BitmapInfoHeader& info, const PixelBlock& block, int64_t rows,
               uint8_t* out) {
  const int64_t width = info.width;
  const int64_t file_bytes = info.bit_count / 8;
  const int64_t out_row = width * (file_bytes == 3 ? 2 : file_bytes);
  const bool bottom_up = info.height > 0;
  if (std::fseek(f, long(block.start), SEEK_SET) != 0) return false;
  const ChannelTables tables = channel_tables();
  const int64_t chunk_rows = std::max<int64_t>(1, std::min(rows, READ_CHUNK_BYTES / block.stride));
  auto* chunk = static_cast<uint8_t*>(std::malloc(size_t(chunk_rows * block.stride)));
  if (!chunk) return false;
  bool ok = true;
  for (int64_t y = 0; y < rows && ok; y += chunk_rows) {
    const int64_t n = std::min(chunk_rows, rows - y);
    ok = std::fread(chunk, size_t(block.stride), size_t(n), f) == size_t(n);
    for (int64_t i = 0; i < n && ok; ++i) {
      const uint8_t* row = chunk + i * block.stride;
      uint8_t* dst = out + (bottom_up ? rows - 1 - (y + i) : y + i) * out_row;
      if (file_bytes == 3) {
        convert_row(tables, row, width, reinterpret_cast<uint16_t*>(dst));
      } else {
        std::memcpy(dst, row, size_t(out_row));
      }
    }
  }
  std::free(chunk);
  return ok;
}

int32_t load_open(FILE* f, Bitmap* bitmap) {
  uint8_t raw[FILE_HEADER_SIZE + INFO_HEADER_SIZE];
  if (std::fread(raw, 1, FILE_HEADER_SIZE, f) != size_t(FILE_HEADER_SIZE)) return 0;
  bitmap->file_header = parse_file_header(raw);
  if (bitmap->file_header.type != BMP_TYPE) return 0;
  if (std::fread(raw + FILE_HEADER_SIZE, 1, INFO_HEADER_SIZE, f) != size_t(INFO_HEADER_SIZE))
    return 0;
  bitmap->info_header = parse_info_header(raw + FILE_HEADER_SIZE);
  BitmapInfoHeader& info = bitmap->info_header;
  if (!format_supported(info)) return 0;

  const int64_t rows = info.height < 0 ? -int64_t(info.height) : info.height;
  if (info.width <= 0 || rows == 0 || info.width > MAX_SIDE || rows > MAX_SIDE) return 0;
  const int64_t length = file_length(f);
  if (length < 0) return 0;
  if (info.bit_count == 8) read_palette(f, length, bitmap);
  PixelBlock block;
  if (!locate_pixels(bitmap, length, rows, &block)) return 0;

  const int64_t out_bytes = info.bit_count == 8 ? 1 : 2;
  const int64_t out_row = info.width * out_bytes;
  auto* pixels = static_cast<uint8_t*>(std::malloc(size_t(out_row * rows)));
  if (!pixels) return 0;
  if (!read_rows(f, info, block, rows, pixels)) {
    std::free(pixels);
    return 0;
  }
  bitmap->buffer = pixels;
  bitmap->bytes_after_pixels = block.after;
  if (info.bit_count == 24) info.bit_count = 16;
  return 1;
}

}  // namespace

int32_t bitmap_load(Bitmap* bitmap, const char* file_name) {
  if (!bitmap || !file_name) return 0;
  FILE* f = platform_fopen(file_name, "rb");
  if (!f) return 0;
  bitmap->buffer = nullptr;
  bitmap->bytes_after_pixels = 0;
  const int32_t result = load_open(f, bitmap);
  std::fclose(f);
  return result;
}

int32_t bitmap_unload(Bitmap* bitmap) {
  if (bitmap && bitmap->buffer) {
    std::free(bitmap->buffer);
    bitmap->buffer = nullptr;
  }
  return 1;
}

int32_t bitmap_flip_rows(uint8_t* image, int32_t bytes_per_row, int32_t rows) {
  if (!image || bytes_per_row < 0 || rows < 0) return 0;
  const size_t row = size_t(bytes_per_row);
  const size_t size = row * size_t(rows);
  if (size == 0) return 1;
  auto* scratch = static_cast<uint8_t*>(std::malloc(size));
  if (!scratch) return 0;
  std::memcpy(scratch, image, size);
  for (int32_t i = 0; i < rows; ++i) {
    std::memcpy(image + size_t(rows - 1 - i) * row, scratch + size_t(i) * row, row);
  }
  std::free(scratch);
  return 1;
}
