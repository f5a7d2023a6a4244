// Writers of the file forms the game reads, shared by the asset generator and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// An uncompressed bottom-up BMP. pixels holds rows top row first: 3 bytes (blue, green, red)
// per pixel for 24 bits, 2 bytes (little-endian) for 16 bits. Rows are written unpadded unless
// pad_rows is set, and the image size field is the size of the pixel block that follows.
Bytes bmp_encode(int32_t width, int32_t height, int bits, const Bytes& pixels, bool pad_rows = false);

// A RIFF WAVE file: the format chunk first, then the data chunk.
Bytes wav_encode(const Bytes& samples, uint32_t rate = 11025, uint16_t channels = 1,
                 uint16_t bits = 8, uint16_t format_tag = 1);

bool write_file(const std::string& path, const Bytes& bytes);
