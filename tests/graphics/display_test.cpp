/*
 * Exercises color packing, clippers, surfaces, display start-up and shutdown, flipping, palette
 * files and logging through return values and the display's global variables. Tests that call
 * display_init first build a Scripted, which starts the platform in scripted mode and takes
 * display and platform down again at scope end. In that mode the test sets the clock, counts
 * presented frames and makes surface creation fail through the script_ calls. The globals outlive
 * a single test, so the order of tests matters where start-up values are expected.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures.h"
#include "graphics/display.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/surfaces/surface.h"
#include "platform/time/clock.h"
#include "platform/video/screen.h"

namespace {

// Declared first in a test, so it is destroyed after the other locals, also when an ASSERT returns
// early. The constructor uses EXPECT because ASSERT cannot return from a constructor; after a
// failed start the test body therefore still runs.
struct Scripted {
  Scripted() { EXPECT_TRUE(platform_init(PLATFORM_SCRIPTED)); }
  ~Scripted() {
    // The display goes first, while the platform it was opened on is still up.
    display_shutdown();
    platform_shutdown();
  }
};

}  // namespace

TEST(Display, Packers) {
  // Red and blue keep five bits in both layouts, while green keeps six in 5.6.5 and five in 5.5.5.
  // Green 4 is therefore 1 in the first and 0 in the second, and the second row packs to 2081 and
  // 1025.
  struct Case {
    int r, g, b;
    int32_t p565, p555;
  } cases[] = {
      {255, 255, 255, 0xFFFF, 0x7FFF},
      {8, 4, 8, (1 << 11) | (1 << 5) | 1, (1 << 10) | 1},  // the lowest bit that counts
      {7, 3, 7, 0, 0},                                     // low bits dropped
      {255, 0, 0, 0xF800, 0x7C00},
      {0, 255, 0, 0x07E0, 0x03E0},
      {0, 0, 255, 0x001F, 0x001F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rgb_to_565(c.r, c.g, c.b), c.p565) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(rgb_to_555(c.r, c.g, c.b), c.p555) << c.r << "," << c.g << "," << c.b;
  }
}

// Must run ahead of the tests that call display_init, since WindowedInit sets the width to 320.
// GoogleTest keeps the order of definition unless shuffling is on.
TEST(Display, GlobalsBeforeInit) {
  EXPECT_EQ(screen_width, 640);
  EXPECT_EQ(screen_height, 480);
  EXPECT_EQ(screen_bpp, 16);
  EXPECT_EQ(pixel_format, 16);
  EXPECT_EQ(back_buffer, nullptr);
  EXPECT_EQ(log_file, nullptr);
}

TEST(Display, ClipperBound) {
  // The bound is the smallest box around all rectangles: left min(10, 0) = 0, top min(10, 30) =
  // 10, right max(20, 5) = 20, bottom max(20, 40) = 40. An empty list gives an inverted box, with
  // left beyond right.
  struct Case {
    std::vector<Rect> rects;
    Rect bound;
  } cases[] = {
      {{}, {64000, 64000, -64000, -64000}},
      {{{10, 10, 20, 20}, {0, 30, 5, 40}}, {0, 10, 20, 40}},
  };
  for (const Case& c : cases) {
    Surface* s = surface_create(30, 50);
    Clipper* clipper = display_attach_clipper(s, int32_t(c.rects.size()), c.rects.data());
    ASSERT_NE(clipper, nullptr);
    EXPECT_EQ(s->clipper, clipper);
    EXPECT_EQ(clipper->bound.left, c.bound.left);
    EXPECT_EQ(clipper->bound.top, c.bound.top);
    EXPECT_EQ(clipper->bound.right, c.bound.right);
    EXPECT_EQ(clipper->bound.bottom, c.bound.bottom);
    EXPECT_EQ(clipper->count, int32_t(c.rects.size()));
    clipper_release(clipper);
    surface_release(s);
  }
}

TEST(Display, EmptyClipListDrawsNothing) {
  Surface* dst = surface_create(4, 4);
  Surface* src = display_create_surface(4, 4, 0, 0);
  // 5 differs from the source's color key of 0, so the key cannot be why the pixel stays out of
  // the destination.
  surface_fill(src, 5, nullptr);
  Clipper* clipper = display_attach_clipper(dst, 0, nullptr);
  // Clipping everything away still counts as success.
  EXPECT_TRUE(surface_blit(dst, {0, 0, 4, 4}, src, {0, 0, 4, 4}, true));
  EXPECT_EQ(pixel_at(dst, 1, 1), 0);
  clipper_release(clipper);
  surface_release(src);
  surface_release(dst);
}

TEST(Display, CreateSurfaceSetsTheLow16BitsAsKey) {
  Surface* s = display_create_surface(3, 2, 0, 0x12345);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->has_color_key);
  EXPECT_EQ(s->color_key, 0x2345);
  surface_release(s);
}

TEST(Display, FillUsesTheLow16BitsAndAlwaysReportsSuccess) {
  Surface* s = surface_create(4, 4);
  const Rect r = {1, 1, 3, 3};
  EXPECT_EQ(display_fill_surface(s, 0x1ABCD, &r), 1);
  EXPECT_EQ(pixel_at(s, 1, 1), 0xABCD);
  EXPECT_EQ(pixel_at(s, 0, 0), 0);
  // Even a null surface gives 1, so callers cannot learn from the result whether anything was
  // filled.
  EXPECT_EQ(display_fill_surface(nullptr, 1, nullptr), 1);
  surface_release(s);
}

TEST(Display, FullScreenInit) {
  Scripted platform;
  ASSERT_EQ(display_init(640, 480, 16, 0), 1);
  EXPECT_NE(direct_draw, nullptr);
  ASSERT_NE(primary_surface, nullptr);
  ASSERT_NE(back_buffer, nullptr);
  EXPECT_EQ(back_buffer->width, 640);
  EXPECT_EQ(back_buffer->height, 480);
  EXPECT_EQ(windowed_mode, 0);
  EXPECT_EQ(pixel_format, 16);
  EXPECT_EQ(rgb_pack, &rgb_to_565);
  EXPECT_EQ(window_clipper, nullptr);
  ASSERT_NE(back_clipper, nullptr);
  EXPECT_EQ(back_buffer->clipper, back_clipper);
  EXPECT_EQ(back_clipper->bound.right, 640);
  EXPECT_EQ(back_clipper->bound.bottom, 480);
  // Reading the last pixel checks that the buffer reaches its full size and starts out cleared.
  EXPECT_EQ(pixel_at(back_buffer, 639, 479), 0);
  EXPECT_EQ(display_palette, nullptr);
}

TEST(Display, WindowedInit) {
  Scripted platform;
  ASSERT_EQ(display_init(320, 200, 16, 1), 1);
  EXPECT_EQ(windowed_mode, 1);
  EXPECT_EQ(screen_width, 320);
  EXPECT_EQ(screen_height, 200);
  ASSERT_NE(back_buffer, nullptr);
  EXPECT_TRUE(back_buffer->has_color_key);
  // Windowed mode has two clippers: one on the primary surface for the window, the other on the
  // back buffer.
  ASSERT_NE(window_clipper, nullptr);
  EXPECT_EQ(primary_surface->clipper, window_clipper);
  EXPECT_EQ(back_buffer->clipper, back_clipper);
}

TEST(Display, InitStopsAtTheFirstFailureAndShutdownReleasesWhatWasMade) {
  Scripted platform;
  // One surface may still be made, so the primary succeeds and the back buffer is the first to
  // fail.
  script_fail_surfaces_after(1);
  EXPECT_EQ(display_init(640, 480, 16, 0), 0);
  // A failed init leaves what it had made in place; the caller has to call display_shutdown to
  // release it.
  EXPECT_NE(primary_surface, nullptr);
  EXPECT_EQ(back_buffer, nullptr);
  EXPECT_EQ(back_clipper, nullptr);
  EXPECT_EQ(display_shutdown(), 1);
  EXPECT_EQ(primary_surface, nullptr);
  EXPECT_EQ(direct_draw, nullptr);
  EXPECT_EQ(display_shutdown(), 1) << "nothing is left to release twice";
}

TEST(Display, EightBitModeReadsThePaletteFile) {
  Scripted platform;
  // display_init finds PALDATA2.PAL in the current directory, so the test moves into one of its
  // own; the process id keeps parallel runs apart.
  const auto old_dir = std::filesystem::current_path();
  const auto dir =
      std::filesystem::temp_directory_path() / ("mw-palette-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  FILE* f = std::fopen("PALDATA2.PAL", "w");
  for (int i = 0; i < 256; ++i) std::fprintf(f, "%d %d %d 0\n", i, 1, 2);
  std::fclose(f);
  // Checked only after the directory is restored, as an early return here would leave later tests
  // in the temporary folder.
  const int32_t result = display_init(640, 480, 8, 1);
  std::filesystem::current_path(old_dir);
  std::filesystem::remove_all(dir);
  ASSERT_EQ(result, 1);
  ASSERT_NE(display_palette, nullptr);
  struct Case {
    int index;
    // The file gives flags 0 throughout, so the 2 in entries 0 to 9 and 246 to 255 is set during
    // init.
    uint8_t red, flags;
  } cases[] = {{0, 0, 2}, {9, 9, 2}, {10, 10, 0}, {245, 245, 0}, {246, 246, 2}, {255, 255, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(display_palette[c.index].red, c.red) << c.index;
    EXPECT_EQ(display_palette[c.index].green, 1) << c.index;
    EXPECT_EQ(display_palette[c.index].flags, c.flags) << c.index;
  }
}

TEST(Display, FullScreenFlipGivesUpAfterABoundedTime) {
  Scripted platform;
  script_set_ticks(1000);
  ASSERT_EQ(display_init(640, 480, 16, 0), 1);
  EXPECT_EQ(display_flip(), 1);
  EXPECT_EQ(script_present_count(), 1);
  EXPECT_EQ(platform_ticks(), 1000u) << "a flip that works at once does not wait";

  screen_close();  // the screen can no longer take frames
  EXPECT_EQ(display_flip(), 0);
  EXPECT_EQ(script_present_count(), 1);
  // Counted from 1000, the failing flip uses up 100 to 110 ticks before it returns 0.
  EXPECT_GE(platform_ticks(), 1100u);
  EXPECT_LE(platform_ticks(), 1110u);

  // Only the screen is reopened; flipping resumes without another display_init.
  ASSERT_TRUE(screen_open(640, 480));
  EXPECT_EQ(display_flip(), 1) << "the next frame is shown again";
  EXPECT_EQ(script_present_count(), 2);
}

TEST(Display, WindowedFlipFailsAtOnce) {
  Scripted platform;
  script_set_ticks(500);
  ASSERT_EQ(display_init(640, 480, 16, 1), 1);
  EXPECT_EQ(display_flip(), 1);
  screen_close();
  EXPECT_EQ(display_flip(), 0);
  // Unlike full screen, a failed windowed flip spends no time waiting.
  EXPECT_EQ(platform_ticks(), 500u);
  EXPECT_EQ(script_present_count(), 1);
}

TEST(Display, PaletteFile) {
  // Numbers are taken in groups of four wherever the lines break: the second text holds 5 + 2 + 1
  // + 1 + 1 = 10 groups. A short file still succeeds.
  struct Case {
    const char* text;
    int filled;  // entries that must hold the file's numbers
  } cases[] = {
      {"1 2 3 4\n", 1},
      {"1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4 1 2 3 4\n1 2 3 4 1 2 3 4\n1 2 3 4\n1 2 3 4\n1 2 3 4\n", 10},
  };
  for (const Case& c : cases) {
    TempFile file(Bytes(c.text, c.text + std::strlen(c.text)));
    PaletteEntry entries[256];
    // 99 appears in neither text, so it marks entries the loader left alone.
    for (PaletteEntry& e : entries) e = {99, 99, 99, 99};
    ASSERT_EQ(palette_load_file(file.path.c_str(), entries), 1);
    for (int i = 0; i < 256; ++i) {
      const bool filled = i < c.filled;
      EXPECT_EQ(entries[i].red, filled ? 1 : 99) << i;
      EXPECT_EQ(entries[i].flags, filled ? 4 : 99) << i;
    }
  }
}

TEST(Display, PaletteFileKeepsLowBitsAndLeavesWhatCannotBeRead) {
  // Values keep their low 8 bits: 300 - 256 = 44, and -1 becomes 255. Each number is stored as it
  // is read, so entry 1 keeps 5 and 6 although its group breaks off. A failed group still uses up
  // its entry, which is why 5 6 7 8 lands in entry 2.
  struct Case {
    const char* text;
    std::vector<PaletteEntry> expected;  // entries 0, 1, 2
  } cases[] = {
      // The x is never consumed, so no later group can be read either.
      {"300 -1 2 3\n5 6 x 7\n", {{44, 255, 2, 3}, {5, 6, 99, 99}, {99, 99, 99, 99}}},
      // A lone sign is consumed by the failed read; the next group reads again.
      {"1 2 3 4\n- 5 6 7 8\n", {{1, 2, 3, 4}, {99, 99, 99, 99}, {5, 6, 7, 8}}},
  };
  for (const Case& c : cases) {
    TempFile file(Bytes(c.text, c.text + std::strlen(c.text)));
    PaletteEntry entries[256];
    for (PaletteEntry& e : entries) e = {99, 99, 99, 99};
    ASSERT_EQ(palette_load_file(file.path.c_str(), entries), 1);
    for (size_t i = 0; i < c.expected.size(); ++i) {
      const PaletteEntry& want = c.expected[i];
      EXPECT_EQ(int(entries[i].red), int(want.red)) << c.text << " entry " << i;
      EXPECT_EQ(int(entries[i].green), int(want.green)) << c.text << " entry " << i;
      EXPECT_EQ(int(entries[i].blue), int(want.blue)) << c.text << " entry " << i;
      EXPECT_EQ(int(entries[i].flags), int(want.flags)) << c.text << " entry " << i;
    }
  }
  PaletteEntry entries[256];
  EXPECT_EQ(palette_load_file("no such file.pal", entries), 0);
}

TEST(Display, LogWrite) {
  EXPECT_EQ(log_write("nothing %d", 1), 0) << "no log file is open";
  log_file = std::tmpfile();
  ASSERT_NE(log_file, nullptr);
  EXPECT_EQ(log_write("\npixel format = %d", 16), 1);
  // Cutting the text is not reported: the result is 1 all the same.
  EXPECT_EQ(log_write("%s", std::string(2000, 'a').c_str()), 1);
  // Switching one stream from writing to reading needs a reposition in between.
  std::rewind(log_file);
  char line[4096] = {};
  const size_t n = std::fread(line, 1, sizeof line, log_file);
  EXPECT_EQ(std::string(line, 18), "\npixel format = 16");
  EXPECT_EQ(n, 18u + 1023u) << "long output is cut at 1023 characters";
  std::fclose(log_file);
  // Cleared so that no later log_write uses the closed file.
  log_file = nullptr;
}
