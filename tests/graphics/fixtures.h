// Small picture files and pixel helpers for the graphics tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats.h"
#include "platform/surfaces/surface.h"

// A file of its own in the temporary folder, removed when the value goes.
struct TempFile {
  std::string path;
  explicit TempFile(const Bytes& contents);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
};

// Little-endian field access inside an encoded file, to bend headers.
void put_le32(Bytes& b, size_t at, uint32_t v);
void put_le16(Bytes& b, size_t at, uint16_t v);

// Header field offsets inside a BMP file.
constexpr size_t BMP_OFFSET_FIELD = 10;
constexpr size_t BMP_WIDTH_FIELD = 18;
constexpr size_t BMP_HEIGHT_FIELD = 22;
constexpr size_t BMP_BITS_FIELD = 28;
constexpr size_t BMP_COMPRESSION_FIELD = 30;
constexpr size_t BMP_IMAGE_SIZE_FIELD = 34;
constexpr size_t BMP_COLOURS_USED_FIELD = 46;
constexpr size_t BMP_HEADERS = 54;

// 16-bit pixels as bytes, rows top row first.
Bytes pixels16(const std::vector<uint16_t>& values);

uint16_t pixel_at(const Surface* s, int32_t x, int32_t y);
