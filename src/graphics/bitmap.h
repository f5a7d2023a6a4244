// BMP pictures read into memory: rows top row first, 16-bit pixels in the display's format
// (8-bit files keep their palette indices).
#pragma once

#include <cstdint>

#include "graphics/display.h"

struct BitmapFileHeader {
  uint16_t type;
  uint32_t size;
  uint16_t reserved1, reserved2;
  uint32_t offset;
};

struct BitmapInfoHeader {
  uint32_t header_size;
  int32_t width;
  int32_t height;
  uint16_t planes;
  uint16_t bit_count;
  uint32_t compression;
  uint32_t image_size;
  int32_t x_resolution, y_resolution;
  uint32_t colours_used;
  uint32_t colours_important;
};

struct Bitmap {
  BitmapFileHeader file_header;
  BitmapInfoHeader info_header;
  PaletteEntry palette[256];
  uint8_t* buffer;             // owned; null when the record holds no pixels
  int64_t bytes_after_pixels;  // in the file, which nothing reads
};

int32_t bitmap_load(Bitmap* bitmap, const char* file_name);
int32_t bitmap_unload(Bitmap* bitmap);
int32_t bitmap_flip_rows(uint8_t* image, int32_t bytes_per_row, int32_t rows);
