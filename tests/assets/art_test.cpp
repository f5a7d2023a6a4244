// What the game's rules need of the art: figures on the pure black key with no colour that
// packs to the key, bodies on the hit zones, left-facing pictures the mirror of the right ones,
// and pictures that move from frame to frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "picture_file.h"
#include "zones.h"

namespace {

struct Figure {
  const char* format;
  int frames;  // 1 for a single file
};

const Figure kFigures[] = {
    {"images/Marlo/marlo_r0%i.bmp", 7},
    {"images/Marlo/marlo_l0%i.bmp", 7},
    {"images/Wren/wren_r0%i.bmp", 7},
    {"images/Wren/wren_l0%i.bmp", 7},
    {"images/MarloS/marlo_r0%i.bmp", 7},
    {"images/MarloS/marlo_l0%i.bmp", 7},
    {"images/WrenS/wren_r0%i.bmp", 7},
    {"images/WrenS/wren_l0%i.bmp", 7},
    {"images/bear/bear0%i.bmp", 7},
    {"images/worm/good0%i.bmp", 7},
    {"images/worm/evil0%i.bmp", 7},
    {"images/Plane/planeR0%i.bmp", 7},
    {"images/Plane/planeL0%i.bmp", 7},
    {"images/Submarine/subR0%i.bmp", 7},
    {"images/Submarine/subL0%i.bmp", 7},
    {"images/EMarlo/emarlor0%i.bmp", 7},
    {"images/EMarlo/emarlol0%i.bmp", 7},
    {"images/LS/ls%i.bmp", 15},
    {"images/rat/ratL.bmp", 1},
    {"images/rat/ratR.bmp", 1},
    {"images/Hook/hook.bmp", 1},
    {"images/numbers.bmp", 1},
    {"images/paused.bmp", 1},
    {"images/captions/here_we_go.bmp", 1},
    {"images/icon.bmp", 1},
};

TEST(AssetsArt, FiguresStandOnTheKeyAndNoColourOfThemPacksToIt) {
  for (const Figure& f : kFigures) {
    for (int n = 1; n <= f.frames; ++n) {
      const std::string path = numbered(f.format, n);
      SCOPED_TRACE(path);
      const Image img = load(path);
      ASSERT_GT(img.width, 0);
      int key = 0, vanishing = 0;
      for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
          const uint8_t* p = img.at(x, y);
          const int b = p[0], g = p[1], r = p[2];
          if (img.key(x, y)) {
            ++key;
            continue;
          }
          const bool zero565 = (r >> 3) == 0 && (g >> 2) == 0 && (b >> 3) == 0;
          const bool zero555 = (r >> 3) == 0 && (g >> 3) == 0 && (b >> 3) == 0;
          vanishing += zero565 || zero555;
        }
      }
      EXPECT_EQ(vanishing, 0) << "dark pixels that would turn transparent";
      EXPECT_GT(key, 0) << "a figure stands on the key";
      EXPECT_LT(key, img.width * img.height) << "a figure is drawn";
      EXPECT_TRUE(img.key(0, 0) || img.key(img.width - 1, img.height - 1));
    }
  }
}

struct ZoneCase {
  const char* format;
  int frames;
  Zone zone;
};

const ZoneCase kZoneCases[] = {
    {"images/bear/bear0%i.bmp", 7, kBearBody},
    {"images/worm/good0%i.bmp", 7, kWormBody},
    {"images/worm/evil0%i.bmp", 7, kWormBody},
    {"images/LS/ls%i.bmp", 15, kMarkerBody},
    {"images/Plane/planeR0%i.bmp", 7, kPlaneSpan},
    {"images/Plane/planeL0%i.bmp", 7, kPlaneSpan},
    {"images/Submarine/subR0%i.bmp", 7, kSubmarineSpan},
    {"images/Submarine/subL0%i.bmp", 7, kSubmarineSpan},
    {"images/rat/ratL.bmp", 1, kRatBody},
    {"images/rat/ratR.bmp", 1, kRatBody},
    {"images/EMarlo/emarlor0%i.bmp", 7, kEvilFishMouth},
    {"images/EMarlo/emarlol0%i.bmp", 7, kEvilFishMouth},
};

constexpr double kBodyCover = 0.6;  // share of a body zone the figure must cover
constexpr int kSpanSlack = 12;      // columns a craft may reach past its span (propellers)

TEST(AssetsArt, BodiesAreDrawnWhereTheRulesCatch) {
  for (const ZoneCase& c : kZoneCases) {
    for (int n = 1; n <= c.frames; ++n) {
      const std::string path = numbered(c.format, n);
      SCOPED_TRACE(path);
      const Image img = load(path);
      ASSERT_GT(img.width, 0);
      const Zone& z = c.zone;
      if (z.kind == Zone::kSpan) {
        // Every column of the span shows the craft; nothing of it lies far beyond.
        for (int x = 0; x < img.width; ++x) {
          bool drawn = false;
          for (int y = 0; y < img.height && !drawn; ++y) drawn = !img.key(x, y);
          if (x >= z.x0 && x < z.x1) EXPECT_TRUE(drawn) << "column " << x;
          if (x < z.x0 - kSpanSlack || x >= z.x1 + kSpanSlack)
            EXPECT_FALSE(drawn) << "column " << x;
        }
        continue;
      }
      int covered = 0;
      for (int y = z.y0; y < z.y1; ++y) {
        for (int x = z.x0; x < z.x1; ++x) covered += !img.key(x, y);
      }
      const int area = (z.x1 - z.x0) * (z.y1 - z.y0);
      if (z.kind == Zone::kPoint) {
        EXPECT_EQ(covered, 1);
      } else {
        EXPECT_GE(covered, kBodyCover * area);
      }
    }
  }
}

TEST(AssetsArt, TheHookIsDrawnUnderTheBaitWorm) {
  // The worm hangs with its frame's corner at the bait point; its body zone must lie over the
  // hook's picture, which must show there too, so the worm is seen on the hook.
  const Image hook = load("images/Hook/hook.bmp");
  ASSERT_EQ(hook.width, 64);
  EXPECT_FALSE(hook.key(kHookLineX, 0)) << "the line runs from the top";
  int hook_under_worm = 0;
  for (int y = kHookBait.y0 + kWormBody.y0; y < std::min(hook.height, kHookBait.y0 + 48); ++y) {
    for (int x = kHookBait.x0; x < hook.width; ++x) hook_under_worm += !hook.key(x, y);
  }
  EXPECT_GT(hook_under_worm, 20);
}

TEST(AssetsArt, LeftFacingPicturesMirrorTheRightFacingOnes) {
  const std::pair<const char*, const char*> pairs[] = {
      {"images/Marlo/marlo_r0%i.bmp", "images/Marlo/marlo_l0%i.bmp"},
      {"images/Wren/wren_r0%i.bmp", "images/Wren/wren_l0%i.bmp"},
      {"images/MarloS/marlo_r0%i.bmp", "images/MarloS/marlo_l0%i.bmp"},
      {"images/WrenS/wren_r0%i.bmp", "images/WrenS/wren_l0%i.bmp"},
      {"images/Plane/planeR0%i.bmp", "images/Plane/planeL0%i.bmp"},
      {"images/Submarine/subR0%i.bmp", "images/Submarine/subL0%i.bmp"},
      {"images/EMarlo/emarlor0%i.bmp", "images/EMarlo/emarlol0%i.bmp"},
      {"images/rat/ratR.bmp", "images/rat/ratL.bmp"},
  };
  for (const auto& [right, left] : pairs) {
    for (int n = 1; n <= 7; ++n) {
      const Image r = load(numbered(right, n)), l = load(numbered(left, n));
      SCOPED_TRACE(numbered(right, n));
      ASSERT_EQ(r.width, l.width);
      ASSERT_EQ(r.height, l.height);
      int differing = 0;
      for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
          differing += !std::equal(r.at(x, y), r.at(x, y) + 3, l.at(r.width - 1 - x, y));
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
}

TEST(AssetsArt, AnimatedFiguresMoveFromFrameToFrame) {
  for (const Figure& f : kFigures) {
    if (f.frames == 1) continue;
    SCOPED_TRACE(f.format);
    for (int n = 1; n < f.frames; ++n) {
      EXPECT_NE(load(numbered(f.format, n)).bgr, load(numbered(f.format, n + 1)).bgr)
          << "frames " << n << " and " << n + 1;
    }
  }
}

TEST(AssetsArt, EachDigitCellHoldsItsOwnGlyph) {
  constexpr int kCell = 32;
  const Image strip = load("images/numbers.bmp");
  ASSERT_EQ(strip.width, 10 * kCell);
  std::vector<Bytes> cells;
  for (int d = 0; d < 10; ++d) {
    Bytes cell;
    for (int y = 0; y < strip.height; ++y) {
      cell.insert(cell.end(), strip.at(d * kCell, y), strip.at(d * kCell, y) + kCell * 3);
    }
    for (const Bytes& other : cells) EXPECT_NE(cell, other) << "digit " << d;
    cells.push_back(cell);
  }
}

}  // namespace

namespace {
uint16_t packed(const Image& img, int x, int y) {
  const uint8_t* p = img.at(x, y);  // blue, green, red
  return uint16_t((p[2] >> 3) << 11 | (p[1] >> 2) << 5 | p[0] >> 3);
}
}  // namespace

// Packed to 16 bits, the lose picture's gradient left undithered stands in bands some fifty rows
// tall; dithered, no colour runs down a column for more than a few rows. Measured below the
// text, over the median column, so that a rain streak does not decide it.
TEST(AssetsArt, TheLosePicturesGradientIsDitheredForSixteenBits) {
  constexpr int kTop = 361, kLongestMedianRun = 8;
  {
    const Image img = load("images/you_lose.bmp");
    ASSERT_EQ(img.height, 480);
    std::vector<int> longest;
    for (int x = 0; x < img.width; ++x) {
      int best = 1, run = 1;
      for (int y = kTop + 1; y < img.height; ++y) {
        run = packed(img, x, y) == packed(img, x, y - 1) ? run + 1 : 1;
        best = std::max(best, run);
      }
      longest.push_back(best);
    }
    std::nth_element(longest.begin(), longest.begin() + longest.size() / 2, longest.end());
    EXPECT_LE(longest[longest.size() / 2], kLongestMedianRun);
  }
}

// Each title-size hero, as the title shows it (Wren facing right, Marlo left, at the places of
// the play and quit rows), lies wholly on the picture, and so does each oval behind them: no
// pixel of an oval's gold rim touches the picture's edge.
TEST(AssetsArt, TheTitleHeroesAndTheirOvalsLieWithinThePicture) {
  struct Place {
    const char* format;
    int x, y;
  } places[] = {{"images/Wren/wren_r0%i.bmp", 5, 15},
                {"images/Marlo/marlo_l0%i.bmp", 225, 20},
                {"images/Wren/wren_r0%i.bmp", 295, 280},
                {"images/Marlo/marlo_l0%i.bmp", 500, 285}};
  for (const Place& p : places) {
    for (int n = 1; n <= 7; ++n) {
      const Image f = load(numbered(p.format, n));
      ASSERT_GT(f.width, 0) << numbered(p.format, n);
      for (int y = 0; y < f.height; ++y) {
        for (int x = 0; x < f.width; ++x) {
          if (f.key(x, y)) continue;
          ASSERT_LT(p.x + x, 640) << numbered(p.format, n) << " at " << p.x << ", " << p.y;
          ASSERT_LT(p.y + y, 480) << numbered(p.format, n) << " at " << p.x << ", " << p.y;
        }
      }
    }
  }
  const Image menu = load("images/menu.bmp");
  ASSERT_EQ(menu.width, 640);
  auto rim = [&](int x, int y) {  // the gold 0xffe070, dithered by a level at most
    const uint8_t* p = menu.at(x, y);
    return std::abs(p[2] - 0xff) <= 8 && std::abs(p[1] - 0xe0) <= 8 && std::abs(p[0] - 0x70) <= 8;
  };
  for (int y = 0; y < menu.height; ++y) {
    EXPECT_FALSE(rim(0, y)) << "left edge, row " << y;
    EXPECT_FALSE(rim(menu.width - 1, y)) << "right edge, row " << y;
  }
  for (int x = 0; x < menu.width; ++x) {
    EXPECT_FALSE(rim(x, 0)) << "top edge, column " << x;
    EXPECT_FALSE(rim(x, menu.height - 1)) << "bottom edge, column " << x;
  }
}

// Nothing of a figure is cut off by its frame: no pixel of it on the frame's edges. The hook's line
// runs on up out of its picture, the digits' badges fill their cells, and the icon's tile its
// square.
TEST(AssetsArt, NoFigureIsCutByItsFrame) {
  for (const Figure& f : kFigures) {
    const std::string format = f.format;
    if (format == "images/Hook/hook.bmp" || format == "images/numbers.bmp" ||
        format == "images/icon.bmp")
      continue;
    for (int n = 1; n <= f.frames; ++n) {
      const std::string path = f.frames == 1 ? format : numbered(f.format, n);
      const Image img = load(path);
      ASSERT_GT(img.width, 0) << path;
      int cut = 0;
      for (int x = 0; x < img.width; ++x) cut += !img.key(x, 0) + !img.key(x, img.height - 1);
      for (int y = 0; y < img.height; ++y) cut += !img.key(0, y) + !img.key(img.width - 1, y);
      EXPECT_EQ(cut, 0) << path << ": pixels on the frame's edges";
    }
  }
}
