// The shown surface keeps each frame's draws and does them only where they differ from the last
// frame's: at each frame's end it must hold what drawing at once gives, and what it reports as
// changed must cover every pixel that changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fixtures.h"
#include "platform/surfaces/surface.h"

namespace {
// Not a whole number of tiles either way, so that the edge tiles are partial.
constexpr int W = 61, H = 45;
constexpr int SOURCES = 3;

struct Pixels {
  std::vector<uint16_t> values;
  explicit Pixels(const Surface* s) {
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x) values.push_back(pixel_at(s, x, y));
  }
};

// The first pixel where the surfaces differ, or empty.
std::string first_difference(const Surface* a, const Surface* b) {
  for (int y = 0; y < a->height; ++y)
    for (int x = 0; x < a->width; ++x)
      if (pixel_at(a, x, y) != pixel_at(b, x, y))
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
  return "";
}

bool inside_any(const std::vector<Rect>& rects, int x, int y) {
  for (const Rect& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

void paint(Surface* s, uint32_t seed) {
  uint16_t* p = nullptr;
  int32_t pitch = 0;
  ASSERT_TRUE(surface_lock(s, &p, &pitch));
  for (int y = 0; y < s->height; ++y)
    for (int x = 0; x < s->width; ++x)  // a quarter of the pixels are the key, 0
      p[y * (pitch / 2) + x] = ((x + y + seed) % 4 == 0) ? 0 : uint16_t(seed * 977 + x * 31 + y);
  surface_unlock(s);
}

// A sprite drawn each frame; most frames it stays, sometimes it moves or shows another source.
struct Placed {
  int x, y, source;
  int cut = 0;  // the source's columns drawn start here, two fewer than it has
  bool keyed = true;
};

// The recorded surface and one drawn at once, given the same draws.
struct Pair {
  Surface* kept = surface_create(W, H);
  Surface* plain = surface_create(W, H);
  // Two of one size, so that a sprite can change its picture and nothing else.
  Surface* sources[SOURCES] = {surface_create(12, 9), surface_create(12, 9), surface_create(5, 30)};
  Surface* scratch = surface_create(8, 8);  // never drawn onto the kept surface
  Clipper* clipper = clipper_create();
  Pair() {
    for (int i = 0; i < SOURCES; ++i) {
      paint(sources[i], uint32_t(i + 1));
      surface_set_color_key(sources[i], 0);
    }
    surface_record_frames(kept);
  }
  ~Pair() {
    surface_record_frames(nullptr);
    for (Surface* s : sources) surface_release(s);
    surface_release(scratch);
    surface_release(kept);
    surface_release(plain);
    clipper_release(clipper);
  }
  void fill(uint16_t colour, const Rect* r) {
    EXPECT_EQ(surface_fill(kept, colour, r), surface_fill(plain, colour, r));
  }
  void draw(const Placed& p) {
    const bool keyed = p.keyed;
    const Surface* src = sources[p.source];
    const Rect from{p.cut, 0, p.cut + src->width - 2, src->height};
    const Rect to{p.x, p.y, p.x + src->width - 2, p.y + src->height};
    EXPECT_EQ(surface_blit(kept, to, src, from, keyed), surface_blit(plain, to, src, from, keyed));
  }
};

TEST(KeptDraws, RandomFramesHoldWhatDrawingAtOnceGivesAndReportEveryChange) {
  Pair t;
  std::mt19937 random(12345);
  auto chance = [&](int in) { return int(random() % uint32_t(in)) == 0; };
  std::vector<Placed> sprites;
  for (int i = 0; i < 6; ++i)
    sprites.push_back({int(random() % 70) - 8, int(random() % 55) - 8, i % 3});
  uint16_t backdrop = 0x1234;
  int frames_told_nothing = 0, frames_told_part = 0;
  Pixels before(t.kept);
  for (int frame = 0; frame < 3000; ++frame) {
    const std::string where = "frame " + std::to_string(frame);
    // Now and then the frame begins other than by filling it all, the backdrop changes, a
    // sprite moves or changes its picture, one more or one fewer is drawn, or the surface gets
    // a clip list.
    if (chance(40)) backdrop = uint16_t(random());
    Placed& p = sprites[random() % sprites.size()];
    if (chance(4)) {
      p.x += int(random() % 7) - 3;
      p.y += int(random() % 7) - 3;
    } else if (chance(10)) {
      p.source = int(random() % SOURCES);
    } else if (chance(10)) {
      p.cut = int(random() % 3);
    } else if (chance(10)) {
      p.keyed = !p.keyed;
    }
    if (chance(60)) sprites.push_back({int(random() % 60), int(random() % 40), 0});
    if (chance(60) && sprites.size() > 1) sprites.pop_back();
    if (chance(10)) {
      const int top = int(random() % H);
      const Rect clips[] = {{0, top, W, H}, {int(random() % W), 0, W, H}};
      const int count = int(random() % 3);
      ASSERT_TRUE(clipper_set_list(t.clipper, {0, 0, W, H}, clips, count));
      Clipper* on = chance(2) ? t.clipper : nullptr;
      surface_set_clipper(t.kept, on);
      surface_set_clipper(t.plain, on);
    }
    const bool nothing_drawn = chance(30);
    if (!nothing_drawn) {
      if (chance(20)) {
        const Rect part{int(random() % W), int(random() % H), W, H};
        t.fill(backdrop, &part);
      } else {
        t.fill(backdrop, nullptr);
      }
      for (size_t i = 0; i < sprites.size(); ++i) {
        t.draw(sprites[i]);
        // Mid-frame, now and then: a source drawn already is painted again, blitted onto or its
        // key changes, the surface is locked and written, or read by a blit.
        if (i == 2 && chance(25)) paint(t.sources[sprites[0].source], uint32_t(random()));
        if (i == 2 && chance(25)) {
          const Rect part{0, 0, 5, 5};
          ASSERT_TRUE(surface_blit(t.sources[sprites[1].source], part, t.scratch, part, false));
        }
        if (i == 2 && chance(40))
          surface_set_color_key(t.sources[sprites[1].source], uint16_t(random() % 2));
        if (i == 3 && chance(40)) {
          uint16_t* p = nullptr;
          int32_t pitch = 0;
          ASSERT_TRUE(surface_lock(t.kept, &p, &pitch));
          p[(frame % H) * (pitch / 2) + frame % W] ^= 0x5555;
          surface_unlock(t.kept);
          ASSERT_TRUE(surface_lock(t.plain, &p, &pitch));
          p[(frame % H) * (pitch / 2) + frame % W] ^= 0x5555;
          surface_unlock(t.plain);
        }
        if (i == 4 && chance(40)) {
          Surface* into = t.scratch;
          const Rect from{3, 3, 8, 9}, to{0, 0, 5, 6};
          ASSERT_TRUE(surface_blit(into, to, t.kept, from, false));
          for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 5; ++x)
              ASSERT_EQ(pixel_at(into, x, y), pixel_at(t.plain, x + 3, y + 3))
                  << where << ": a blit from the kept surface read it before its draws were done";
        }
      }
    }
    std::vector<Rect> changed;
    surface_end_frame(t.kept, &changed);
    const std::string wrong = first_difference(t.kept, t.plain);
    ASSERT_EQ(wrong, "") << where << ": the kept draws differ from drawing at once at " << wrong;
    const Pixels now(t.kept);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (now.values[size_t(y) * W + size_t(x)] != before.values[size_t(y) * W + size_t(x)])
          ASSERT_TRUE(inside_any(changed, x, y))
              << where << ": (" << x << ", " << y << ") changed and was not reported";
    if (changed.empty())
      ++frames_told_nothing;
    else if (!(changed.size() == 1 && changed[0].right - changed[0].left == W &&
               changed[0].bottom - changed[0].top == H))
      ++frames_told_part;
    before = now;
  }
  // The rule must not hold by reporting the whole surface every time.
  EXPECT_GT(frames_told_nothing, 300) << frames_told_part << " frames told a part";
  EXPECT_GT(frames_told_part, 200) << frames_told_nothing << " frames told nothing";
}

TEST(KeptDraws, AStillFrameChangesNothingAndOneMovedSpriteOnlyItsTiles) {
  Pair t;
  auto frame = [&](int x) {
    t.fill(0x0101, nullptr);
    t.draw({x, 10, 1});
    t.draw({40, 20, 0});
    std::vector<Rect> changed;
    surface_end_frame(t.kept, &changed);
    EXPECT_EQ(first_difference(t.kept, t.plain), "");
    return changed;
  };
  std::vector<Rect> first = frame(3);
  ASSERT_EQ(first.size(), 1u) << "the first frame is not known: all of it";
  EXPECT_EQ(first[0].right - first[0].left, W);
  EXPECT_TRUE(frame(3).empty());
  const std::vector<Rect> moved =
      frame(4);  // the 10x9 part at columns 3..12 now 4..13, rows 10..18
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].left, 0);
  EXPECT_EQ(moved[0].right, 16);
  EXPECT_EQ(moved[0].top, 8);
  EXPECT_EQ(moved[0].bottom, 24);
  std::vector<Rect> plain;
  surface_end_frame(t.plain, &plain);
  ASSERT_EQ(plain.size(), 1u) << "a surface not recorded may differ anywhere";
}

}  // namespace
