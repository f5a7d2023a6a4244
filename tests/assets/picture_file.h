// A generated picture read straight from its file (24-bit, bottom-up, unpadded), for the tests
// that look at the art itself.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "formats.h"

struct Image {
  int width = 0, height = 0;
  Bytes bgr;  // top row first
  const uint8_t* at(int x, int y) const { return &bgr[(size_t(y) * width + x) * 3]; }
  bool key(int x, int y) const { return at(x, y)[0] == 0 && at(x, y)[1] == 0 && at(x, y)[2] == 0; }
};

inline Image load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Image img;
  if (f.size() < 54) return img;
  img.width = int(f[18] | f[19] << 8);
  img.height = int(f[22] | f[23] << 8);
  const size_t row = size_t(img.width) * 3, offset = f[10] | f[11] << 8;
  if (f.size() < offset + row * img.height) return {};
  for (int y = img.height - 1; y >= 0; --y) {
    img.bgr.insert(img.bgr.end(), f.begin() + offset + y * row, f.begin() + offset + (y + 1) * row);
  }
  return img;
}

inline std::string numbered(const char* format, int n) {
  char name[128];
  std::snprintf(name, sizeof name, format, n);
  return name;
}
