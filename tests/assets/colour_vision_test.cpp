// Goals and enemies told apart without colour: each pair that differs mainly by hue is seen as a
// viewer with protanopia, deuteranopia or tritanopia sees it (the full-severity matrices of
// Machado, Oliveira and Fernandes, "A Physiologically-based Model for Simulation of Color Vision
// Deficiency", IEEE TVCG 15(6), 2009, applied to linear RGB) and in greyscale, and the two must
// still differ clearly in brightness there.
//
// The measure is the contrast ratio (L1 + 0.05) / (L2 + 0.05) of the two figures' mean relative
// luminance (sRGB decoded, Y = 0.2126 R + 0.7152 G + 0.0722 B), over the pixels each figure
// paints; the threshold is 3:1, the least contrast WCAG 2.1 asks of graphical objects a player
// must tell apart (success criterion 1.4.11, non-text contrast).
//
// MW_COLOUR_SHEET=file.bmp also writes every pair in every view into one picture, for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture_file.h"

namespace {
constexpr double kMinimumContrast = 3.0;

using Matrix = double[3][3];
struct View {
  const char* name;
  Matrix m;
};
const View kViews[] = {
    {"normal vision", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"protanopia",
     {{0.152286, 1.052583, -0.204868},
      {0.114503, 0.786281, 0.099216},
      {-0.003882, -0.048116, 1.051998}}},
    {"deuteranopia",
     {{0.367322, 0.860646, -0.227968},
      {0.280085, 0.672501, 0.047413},
      {-0.011820, 0.042940, 0.968881}}},
    {"tritanopia",
     {{1.255528, -0.076749, -0.178779},
      {-0.078411, 0.930809, 0.147602},
      {0.004733, 0.691367, 0.303900}}},
    {"greyscale", {{0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}, {0.2126, 0.7152, 0.0722}}},
};

double linear(uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

uint8_t encoded(double c) {
  c = std::clamp(c, 0.0, 1.0);
  const double v = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
  return uint8_t(std::lround(v * 255));
}

// One pixel as the view sees it, in linear RGB.
void simulate(const View& view, const uint8_t* bgr, double out[3]) {
  const double rgb[3] = {linear(bgr[2]), linear(bgr[1]), linear(bgr[0])};
  for (int i = 0; i < 3; ++i) {
    out[i] =
        std::clamp(view.m[i][0] * rgb[0] + view.m[i][1] * rgb[1] + view.m[i][2] * rgb[2], 0.0, 1.0);
  }
}

double mean_luminance(const Image& img, const View& view) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < img.height; ++y) {
    for (int x = 0; x < img.width; ++x) {
      if (img.key(x, y)) continue;
      double c[3];
      simulate(view, img.at(x, y), c);
      sum += 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
      ++count;
    }
  }
  return count ? sum / count : 0;
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// A goal or friend and the enemy drawn like it, frame by frame.
struct Pair {
  const char* friendly;
  const char* enemy;
};
const Pair kPairs[] = {
    {"images/worm/good0%i.bmp", "images/worm/evil0%i.bmp"},
    {"images/MarloS/marlo_r0%i.bmp", "images/EMarlo/emarlor0%i.bmp"},
    {"images/MarloS/marlo_l0%i.bmp", "images/EMarlo/emarlol0%i.bmp"},
};
constexpr int kFrames = 7;

// Rows of pairs (first frame), columns of views: each cell the friend, then the enemy.
void write_sheet(const char* path) {
  constexpr int kCellW = 64 * 2 + 8, kCellH = 48 + 8;
  const int columns = int(std::size(kViews)), rows = int(std::size(kPairs));
  const int width = columns * kCellW, height = rows * kCellH;
  Bytes pixels(size_t(width) * height * 3, 0x40);
  for (int r = 0; r < rows; ++r) {
    const Image pictures[2] = {load(numbered(kPairs[r].friendly, 1)),
                               load(numbered(kPairs[r].enemy, 1))};
    for (int c = 0; c < columns; ++c) {
      for (int side = 0; side < 2; ++side) {
        const Image& img = pictures[side];
        for (int y = 0; y < img.height && y < 48; ++y) {
          for (int x = 0; x < img.width && x < 64; ++x) {
            double rgb[3] = {0, 0, 0};
            if (!img.key(x, y)) simulate(kViews[c], img.at(x, y), rgb);
            uint8_t* out =
                &pixels[(size_t(r * kCellH + 4 + y) * width + c * kCellW + 4 + side * 64 + x) * 3];
            out[0] = encoded(rgb[2]);
            out[1] = encoded(rgb[1]);
            out[2] = encoded(rgb[0]);
          }
        }
      }
    }
  }
  ASSERT_TRUE(write_file(path, bmp_encode(width, height, 24, pixels)));
}
}  // namespace

TEST(AssetsColourVision, GoalsAndEnemiesDifferInBrightnessInEveryView) {
  for (const Pair& pair : kPairs) {
    for (int n = 1; n <= kFrames; ++n) {
      const Image a = load(numbered(pair.friendly, n)), b = load(numbered(pair.enemy, n));
      ASSERT_GT(a.width, 0) << numbered(pair.friendly, n);
      ASSERT_GT(b.width, 0) << numbered(pair.enemy, n);
      for (const View& view : kViews) {
        const double la = mean_luminance(a, view), lb = mean_luminance(b, view);
        EXPECT_GE(contrast(la, lb), kMinimumContrast)
            << numbered(pair.friendly, n) << " (luminance " << la << ") against "
            << numbered(pair.enemy, n) << " (" << lb << ") in " << view.name;
      }
    }
  }
  if (const char* sheet = std::getenv("MW_COLOUR_SHEET")) write_sheet(sheet);
}

// The measure itself: it tells apart what any eye does, and not what these eyes cannot.
TEST(AssetsColourVision, TheSimulationsLoseTheHuesTheyAreKnownToLose) {
  const uint8_t red[3] = {0x00, 0x00, 0xff}, green[3] = {0x00, 0x80, 0x00},
                blue[3] = {0xff, 0x00, 0x00}, white[3] = {0xff, 0xff, 0xff};
  double c[3];
  // Full-severity protanopia and deuteranopia see pure red with almost no red left over green.
  for (const View* v : {&kViews[1], &kViews[2]}) {
    simulate(*v, red, c);
    EXPECT_LT(std::fabs(c[0] - c[1]), 0.1) << v->name;
  }
  // Tritanopia confuses blue and green far more than normal vision does.
  double b[3], g[3];
  simulate(kViews[3], blue, b);
  simulate(kViews[3], green, g);
  EXPECT_LT(std::fabs(b[2] - g[2]), 0.2);
  // Every view leaves white white, and greyscale gives white and black 21:1.
  for (const View& v : kViews) {
    simulate(v, white, c);
    for (double channel : c) EXPECT_NEAR(channel, 1.0, 0.002) << v.name;
  }
  EXPECT_NEAR(contrast(1.0, 0.0), 21.0, 1e-9);
}
