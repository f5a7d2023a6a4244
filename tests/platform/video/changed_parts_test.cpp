// What reaches the window when only the changed parts of a frame are sent: the same pixels as a
// whole copy at every frame of a played game, every one-pixel change, nothing for a still frame,
// everything after a new size or an expose.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game/records.h"
#include "game/state.h"
#include "game_fixture.h"
#include "graphics/display.h"
#include "platform/demo/demo.h"
#include "platform/demo/demo_file.h"
#include "platform/input/events.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/platform.h"
#include "platform/surfaces/surface.h"
#include "platform/video/changed_parts.h"
#include "platform/video/display_path.h"
#include "platform/video/scale.h"
#include "platform/video/screen.h"
#include "platform/video/window.h"
#include "player.h"
#include "shell/shell.h"

namespace {
constexpr int FRAME_W = 640, FRAME_H = 480;

struct Target {
  int w, h;
  Uint32 format;
};

void PrintTo(const Target& t, std::ostream* os) {
  *os << t.w << "x" << t.h << " " << SDL_GetPixelFormatName(t.format);
}

SDL_Surface* new_surface(const Target& t) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, t.w, t.h, 0, t.format);
  if (s) {
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0xA5, 0xC3, 0xE7));  // anything but black
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
  }
  return s;
}

// Empty when both surfaces hold the same pixels; else the first that differs.
std::string difference(const SDL_Surface* a, const SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return "shapes";
  const int bpp = a->format->BytesPerPixel;
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
    const auto* rb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
    if (std::memcmp(ra, rb, size_t(a->w) * size_t(bpp)) == 0) continue;
    for (int x = 0; x < a->w; ++x)
      if (std::memcmp(ra + x * bpp, rb + x * bpp, size_t(bpp)) != 0)
        return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ")";
  }
  return "";
}

// One window, shown twice: through the changed parts, and by a whole copy every frame. `seen` is
// what the window system has of the first: only the rectangles handed to it.
struct TwoWindows {
  ShownFrame changed{}, whole{};
  SDL_Surface *drawn = nullptr, *copied = nullptr, *seen = nullptr;
  std::vector<SDL_Rect> sent;
  int64_t sent_area = 0;

  ~TwoWindows() {
    shown_release(&changed);
    shown_release(&whole);
    for (SDL_Surface* s : {drawn, copied, seen}) SDL_FreeSurface(s);
  }
  // A new window surface, as SDL makes after a change of size, its contents undefined.
  void resize(const Target& t) {
    for (SDL_Surface* s : {drawn, copied, seen}) SDL_FreeSurface(s);
    drawn = new_surface(t);
    copied = new_surface(t);
    seen = new_surface(t);
    ASSERT_TRUE(drawn && copied && seen) << SDL_GetError();
  }
  // Shows the frame both ways, the changed parts looked for only where it may differ; empty when
  // what the window system has is the whole copy.
  std::string show(const Surface* frame, const std::vector<Rect>& may_differ) {
    std::vector<SDL_Rect> all;
    const SDL_Rect place = place_in(copied);
    if (!shown_draw(&whole, frame, copied, place, false, {}, &all)) return "whole copy failed";
    if (!shown_draw(&changed, frame, drawn, place, true, may_differ, &sent))
      return "changed parts failed";
    sent_area = 0;
    for (SDL_Rect r : sent) {
      sent_area += int64_t(r.w) * r.h;
      SDL_Rect to = r;
      SDL_BlitSurface(drawn, &r, seen, &to);
    }
    return difference(seen, copied);
  }
  // A frame that may differ anywhere.
  std::string show(const Surface* frame) {
    return show(frame, {Rect{0, 0, frame->width, frame->height}});
  }
  static SDL_Rect place_in(const SDL_Surface* s) {
    return screen_place(s->w, s->h, FRAME_W, FRAME_H);
  }
  int64_t whole_area() const { return int64_t(seen->w) * seen->h; }
};

// The real game in scripted mode, its back buffer shown through two windows after every pass.
class PlayedGame : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    if (!HasFatalFailure()) windows_.resize(Target{1280, 960, SDL_PIXELFORMAT_RGB888});
  }

  // One pass with these keys, shown both ways; false (with a failure) when they differ.
  bool pass(const Keys& keys, const char* where) {
    if (!pass_holding(keys)) {
      ADD_FAILURE() << where << ": the game asked to quit";
      return false;
    }
    return shown(where);
  }
  bool tap(int32_t vk, const char* where) {
    if (!press(vk)) {
      ADD_FAILURE() << where << ": the game asked to quit";
      return false;
    }
    return shown(where);
  }
  bool shown(const char* where) {
    ++frames_;
    const std::string wrong = windows_.show(back_buffer, screen_take_may_differ());
    if (!wrong.empty())
      ADD_FAILURE() << where << ", frame " << frames_
                    << ": the window differs from a whole copy at " << wrong;
    return wrong.empty();
  }
  // A change of size: the next frame must be sent whole, the new surface having nothing.
  void resize(const Target& t, const char* where) {
    windows_.resize(t);
    ASSERT_TRUE(pass({}, where));
    EXPECT_EQ(windows_.sent_area, windows_.whole_area()) << where << ": not all sent";
  }
  // Plays the running level towards its win until it is won, or the frames run out.
  bool play_to_win(const char* where, int frames) {
    for (int i = 0; i < frames && !won; ++i)
      if (!pass(player_keys(), where)) return false;
    return won;
  }

  TwoWindows windows_;
  int frames_ = 0;
};

TEST_F(PlayedGame, EveryFrameThroughLossPausesWinsAndResizesLooksAsAWholeCopy) {
  for (int i = 0; i < 40; ++i) ASSERT_TRUE(pass({}, "title"));
  ASSERT_TRUE(pass({VK_RETURN}, "Level 1"));
  ASSERT_EQ(game_state, STATE_LEVEL1);
  // Standing still, the hero is caught by the bear; a pause on the way holds the picture still.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(pass({}, "Level 1"));
  ASSERT_TRUE(tap('P', "pausing"));
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(pass({}, "paused"));
    if (i > 0) EXPECT_EQ(windows_.sent_area, 0) << "paused, frame " << i << " was sent";
  }
  ASSERT_TRUE(tap('P', "unpausing"));
  for (int i = 0; i < 2000 && !lost; ++i) ASSERT_TRUE(pass({}, "Level 1, waiting for the bear"));
  ASSERT_TRUE(lost) << "the bear never caught the hero";
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(pass({}, "lose picture"));
  ASSERT_TRUE(tap(VK_SPACE, "leaving the lose picture"));
  for (int i = 0; i < 5 && game_state != STATE_TITLE; ++i) ASSERT_TRUE(pass({}, "to the title"));
  ASSERT_EQ(game_state, STATE_TITLE);
  ASSERT_TRUE(pass({VK_RETURN}, "Level 1 again"));

  // Each level won in turn, the window changing between them: F11 to a 640x480 window and back
  // to full screen, then windows of other sizes and pixel formats.
  const struct {
    int32_t vk;  // a key pressed at the level's start, or 0
    Target target;
  } changes[] = {
      {VK_F11, {640, 480, SDL_PIXELFORMAT_RGB888}}, {VK_F11, {1280, 960, SDL_PIXELFORMAT_RGB888}},
      {0, {1001, 701, SDL_PIXELFORMAT_RGB24}},      {0, {700, 900, SDL_PIXELFORMAT_RGB565}},
      {0, {1920, 1080, SDL_PIXELFORMAT_RGB888}},
  };
  for (const auto& change : changes) {
    const LevelRun* level = level_running();
    ASSERT_NE(level, nullptr) << "frame " << frames_;
    if (change.vk) ASSERT_TRUE(tap(change.vk, level->name));
    resize(change.target, level->name);
    ASSERT_TRUE(play_to_win(level->name, 3000)) << level->name << " not won";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pass({}, "win picture"));
    EXPECT_EQ(windows_.sent_area, 0) << "the still win picture was sent again";
    ASSERT_TRUE(tap(VK_SPACE, "leaving the win picture"));
    ASSERT_TRUE(pass({}, "the next screen"));
  }
  ASSERT_EQ(game_state, STATE_TITLE) << "the last win leads to the title";
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(pass({}, "title at the end"));
  EXPECT_GT(frames_, 1000);
}

// A frame drawn and shown, then one pixel of it changed.
class OnePixel : public ::testing::TestWithParam<Target> {
 protected:
  void SetUp() override {
    frame_ = surface_create(FRAME_W, FRAME_H);
    ASSERT_NE(frame_, nullptr);
    for (int y = 0; y < FRAME_H; ++y)
      for (int x = 0; x < FRAME_W; ++x) at(x, y) = uint16_t((x * 7 + y * 13) & 0x7BEF);
    windows_.resize(GetParam());
    ASSERT_EQ(windows_.show(frame_), "");
  }
  void TearDown() override { surface_release(frame_); }
  uint16_t& at(int x, int y) { return frame_->pixels[y * (frame_->pitch / 2) + x]; }

  Surface* frame_ = nullptr;
  TwoWindows windows_;
};

TEST_P(OnePixel, AtTheCornersAndEveryTileEdgeReachesTheScreen) {
  std::vector<std::pair<int, int>> points = {{0, 0}, {639, 0}, {0, 479}, {639, 479}};
  for (int edge = SHOWN_TILE; edge < FRAME_W; edge += SHOWN_TILE)
    for (int x : {edge - 1, edge}) points.push_back({x, (edge * 3) % FRAME_H});
  for (int edge = SHOWN_TILE; edge < FRAME_H; edge += SHOWN_TILE)
    for (int y : {edge - 1, edge}) points.push_back({(edge * 5) % FRAME_W, y});
  for (auto [x, y] : points) {
    at(x, y) ^= 0xFFFF;
    EXPECT_EQ(windows_.show(frame_), "") << "after a change at (" << x << ", " << y << ")";
    EXPECT_GT(windows_.sent_area, 0) << "nothing sent for (" << x << ", " << y << ")";
    EXPECT_LT(windows_.sent_area, windows_.whole_area() / 100)
        << "too much sent for (" << x << ", " << y << ")";
    EXPECT_EQ(windows_.show(frame_), "");
    EXPECT_EQ(windows_.sent_area, 0) << "the same frame again was sent";
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, OnePixel,
                         ::testing::Values(Target{640, 480, SDL_PIXELFORMAT_RGB888},
                                           Target{1001, 701, SDL_PIXELFORMAT_RGB24},
                                           Target{1920, 1080, SDL_PIXELFORMAT_RGB565}));

TEST(ChangedParts, ABigChangeIsSentAsOneRectangleOfTheFrame) {
  Surface* frame = surface_create(FRAME_W, FRAME_H);
  ASSERT_NE(frame, nullptr);
  TwoWindows windows;
  windows.resize(Target{1280, 960, SDL_PIXELFORMAT_RGB888});
  ASSERT_EQ(windows.show(frame), "");
  Rect most{0, 0, FRAME_W, FRAME_H * 3 / 4};
  surface_fill(frame, 0xF800, &most);
  EXPECT_EQ(windows.show(frame), "");
  ASSERT_EQ(windows.sent.size(), 1u);
  EXPECT_EQ(windows.sent[0].w, 1280);
  EXPECT_EQ(windows.sent[0].h, 960);
  surface_release(frame);
}

// The real screen on SDL's dummy video driver: what each present hands to the window system.
class DummyScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv(DISPLAY_PATH_VARIABLE, "surface", 1);
    ASSERT_TRUE(platform_init(PLATFORM_REAL));
    platform_set_windowed_start(true);
    ASSERT_NE(platform_create_window("MANDW_CLASS", "Marlo and Wren", FRAME_W, FRAME_H, nullptr),
              nullptr)
        << platform_error();
    ASSERT_TRUE(screen_open(FRAME_W, FRAME_H)) << platform_error();
    frame_ = surface_create(FRAME_W, FRAME_H);
    ASSERT_NE(frame_, nullptr);
    surface_fill(frame_, 0x1234, nullptr);
  }
  void TearDown() override {
    surface_release(frame_);
    platform_shutdown();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv(DISPLAY_PATH_VARIABLE);
  }
  // Presents the frame; the area handed over, and whether it was the whole window.
  int64_t present(bool* whole = nullptr) {
    EXPECT_TRUE(screen_present(frame_)) << platform_error();
    int64_t area = 0;
    for (SDL_Rect r : screen_last_sent()) area += int64_t(r.w) * r.h;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_sdl(), &w, &h);
    if (whole) *whole = screen_last_sent().size() == 1 && area == int64_t(w) * h;
    return area;
  }
  static void push_window_event(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = SDL_GetWindowID(window_sdl());
    SDL_PushEvent(&e);
    events_poll();
  }

  Surface* frame_ = nullptr;
};

TEST_F(DummyScreen, AStillFrameSendsNothingAndAResizeOrAnExposeSendsAll) {
  bool whole = false;
  present(&whole);
  EXPECT_TRUE(whole) << "the first frame";
  EXPECT_EQ(present(), 0) << "a still frame";
  Rect dot{100, 100, 101, 101};
  surface_fill(frame_, 0xFFFF, &dot);
  const int64_t area = present(&whole);
  EXPECT_GT(area, 0);
  EXPECT_FALSE(whole);
  EXPECT_EQ(present(), 0);

  push_window_event(SDL_WINDOWEVENT_EXPOSED);
  present(&whole);
  EXPECT_TRUE(whole) << "after an expose";
  EXPECT_EQ(present(), 0);

  SDL_SetWindowSize(window_sdl(), 1000, 700);
  events_poll();
  present(&whole);
  EXPECT_TRUE(whole) << "after a resize";
  EXPECT_EQ(present(), 0);

  window_toggle_fullscreen();
  present(&whole);
  EXPECT_TRUE(whole) << "after F11";
  EXPECT_EQ(present(), 0);
}

// A replay at the recorded pace takes the window's events through the one translation that live
// play has: an expose still has the next frame sent whole, while the keys do nothing but Escape,
// which stops the replay.
TEST_F(DummyScreen, DuringAReplayAnExposeSendsAllAndOnlyEscapeStopsIt) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("mw-replay-" + std::to_string(getpid()) + ".demo"))
          .string();
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  const DemoFrame empty{};
  ASSERT_TRUE(demo_write_header(file, "test") && demo_write_frame(file, empty) &&
              demo_write_frame(file, empty) && demo_write_end(file, 2));
  fclose(file);
  static const char* stopped_by = nullptr;
  ASSERT_TRUE(platform_replay_demo(path.c_str(), false, [](const DemoSummary& s) {
    stopped_by = s.outcome == DEMO_STOPPED ? s.message : "not stopped";
  })) << platform_error();
  std::filesystem::remove(path);

  bool whole = false;
  present(&whole);
  EXPECT_EQ(present(), 0) << "a still frame";
  push_window_event(SDL_WINDOWEVENT_EXPOSED);
  present(&whole);
  EXPECT_TRUE(whole) << "after an expose during the replay";

  const auto press = [](SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
    events_poll();
  };
  press(SDLK_a);
  EXPECT_TRUE(demo_replaying()) << "a key other than Escape";
  EXPECT_EQ(queue_pending(), 0) << "the replay's keys are the demo's";
  press(SDLK_ESCAPE);
  EXPECT_FALSE(demo_replaying());
  EXPECT_STREQ(stopped_by, "stopped by Escape");
}
}  // namespace
