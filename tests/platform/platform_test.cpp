// The platform layer: the queue, the timer, the window's close, keys, ticks, files and the screen.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/files/files.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/platform.h"
#include "platform/script/script.h"
#include "platform/surfaces/surface.h"
#include "platform/time/clock.h"
#include "platform/video/screen.h"
#include "platform/video/window.h"

namespace fs = std::filesystem;

namespace {
constexpr int W = 640, H = 480;

std::vector<Message> recorded;
int32_t recording_proc(uint32_t message, uint32_t wparam, int32_t lparam) {
  recorded.push_back(Message{message, wparam, lparam});
  if (message == WM_DESTROY) platform_post_quit(0);
  return platform_default_window_proc(message, wparam, lparam);
}

std::vector<Message> drain() {
  std::vector<Message> out;
  Message m;
  while (platform_peek_message(&m)) out.push_back(m);
  return out;
}

struct Frame {
  std::vector<uint16_t> pixels;
  Surface surface;
  Frame(int32_t w, int32_t h)
      : pixels(size_t(w) * h), surface{w, h, w * 2, pixels.data(), false, 0, nullptr, false} {}
};

class PlatformScripted : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
    recorded.clear();
  }
  void TearDown() override { platform_shutdown(); }
};
}  // namespace

TEST_F(PlatformScripted, PostedMessagesComeOutInOrderThenTheQuitRequest) {
  platform_post_quit(7);  // made only once the queue is empty, like the system's
  for (uint32_t i = 0; i < 3; ++i) platform_post_message(WM_KEYDOWN, 'A' + i, 0);
  EXPECT_EQ(script_pending_messages(), 4);
  std::vector<Message> got = drain();
  ASSERT_EQ(got.size(), 4u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(got[i].message, WM_KEYDOWN);
    EXPECT_EQ(got[i].wparam, 'A' + i);
  }
  EXPECT_EQ(got[3].message, WM_QUIT);
  EXPECT_EQ(got[3].wparam, 7u);
  EXPECT_EQ(script_pending_messages(), 0);
}

TEST_F(PlatformScripted, TimerIsQueuedWhenDueOnlyOnceAndOnlyWhenNothingElseIsPending) {
  script_set_ticks(UINT32_MAX - 400);  // the period runs across the tick wrap
  platform_set_timer(1, 1000);
  script_set_ticks(UINT32_MAX - 400 + 999);
  EXPECT_TRUE(drain().empty());
  script_set_ticks(UINT32_MAX - 400 + 5000);  // five periods late: still one message
  platform_post_message(WM_KEYUP, 'P', 0);
  std::vector<Message> got = drain();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].message, WM_KEYUP);
  EXPECT_EQ(got[1].message, WM_TIMER);
  EXPECT_EQ(got[1].wparam, 1u);
  script_set_ticks(UINT32_MAX - 400 + 5999);
  EXPECT_TRUE(drain().empty());
  script_set_ticks(UINT32_MAX - 400 + 6000);
  EXPECT_EQ(drain().size(), 1u);
}

TEST_F(PlatformScripted, CloseDestroysTheWindowSendsDestroyAndDropsLaterMessages) {
  ASSERT_NE(platform_create_window("MANDW_CLASS", "Marlo and Wren", W, H, recording_proc), nullptr);
  ASSERT_EQ(recorded.size(), 1u);
  EXPECT_EQ(recorded[0].message, WM_CREATE);
  EXPECT_TRUE(platform_window_exists());
  platform_post_message(WM_CLOSE, 0, 0);
  platform_post_message(WM_KEYDOWN, 'A', 0);
  std::vector<uint32_t> taken;
  Message m;
  while (platform_peek_message(&m)) {
    taken.push_back(m.message);
    if (m.message != WM_QUIT) platform_dispatch_message(m);
  }
  EXPECT_EQ(taken, (std::vector<uint32_t>{WM_CLOSE, WM_KEYDOWN, WM_QUIT}));
  ASSERT_EQ(recorded.size(), 3u);  // create, close, destroy; the key came too late
  EXPECT_EQ(recorded[1].message, WM_CLOSE);
  EXPECT_EQ(recorded[2].message, WM_DESTROY);
  EXPECT_FALSE(platform_window_exists());
}

TEST_F(PlatformScripted, KeysAreWhatTheTestHolds) {
  script_set_key(VK_LEFT, true);
  script_set_key(VK_CONTROL, true);
  EXPECT_FALSE(platform_key_down(VK_LEFT)) << "not sampled yet";
  platform_sample_keys();
  EXPECT_TRUE(platform_key_down(VK_LEFT));
  EXPECT_TRUE(platform_key_down(VK_CONTROL));
  EXPECT_FALSE(platform_key_down(VK_RIGHT));
  script_set_key(VK_LEFT, false);
  platform_sample_keys();
  EXPECT_FALSE(platform_key_down(VK_LEFT));
  script_release_all_keys();
  platform_sample_keys();
  EXPECT_FALSE(platform_key_down(VK_CONTROL));
  for (int32_t vk : {-1, PLATFORM_KEY_COUNT, INT32_MAX}) {
    script_set_key(vk, true);  // ignored, not written past the table
    platform_sample_keys();
    EXPECT_FALSE(platform_key_down(vk));
  }
}

TEST_F(PlatformScripted, AScriptedTapCountsInTheNextSampleOnly) {
  script_set_key(VK_RETURN, true);
  script_set_key(VK_RETURN, false);
  platform_sample_keys();
  EXPECT_TRUE(platform_key_down(VK_RETURN));
  platform_sample_keys();
  EXPECT_FALSE(platform_key_down(VK_RETURN));
  // Set down again while already down: no second press.
  script_set_key(VK_UP, true);
  platform_sample_keys();
  script_set_key(VK_UP, true);
  script_set_key(VK_UP, false);
  platform_sample_keys();
  EXPECT_FALSE(platform_key_down(VK_UP));
}

TEST_F(PlatformScripted, WaitUntilMovesTheTickForwardOnly) {
  struct Case {
    uint32_t now, target, after;
  } cases[] = {
      {1000, 1030, 1030},         // behind: the wait takes it there
      {1045, 1030, 1045},         // already past: no wait, never back
      {UINT32_MAX - 10, 19, 19},  // across the wrap
      {5, UINT32_MAX - 10, 5},    // past, across the wrap
  };
  for (const Case& c : cases) {
    script_set_ticks(c.now);
    platform_wait_until(c.target);
    EXPECT_EQ(platform_ticks(), c.after) << c.now << " -> " << c.target;
  }
}

TEST_F(PlatformScripted, CalendarTimeIsScripted) {
  script_set_time(1234567890);
  EXPECT_EQ(platform_time(), 1234567890);
}

TEST_F(PlatformScripted, SurfaceCreationFailsAfterTheScriptedCount) {
  EXPECT_TRUE(script_surface_allowed());  // never fails unless asked
  script_fail_surfaces_after(2);
  EXPECT_TRUE(script_surface_allowed());
  EXPECT_TRUE(script_surface_allowed());
  EXPECT_FALSE(script_surface_allowed());
  EXPECT_FALSE(script_surface_allowed());
  script_fail_surfaces_after(-1);
  EXPECT_TRUE(script_surface_allowed());
}

TEST_F(PlatformScripted, ScreenCountsPresentsOfFramesOfItsSize) {
  Frame frame(W, H), small(W, H - 1);
  EXPECT_FALSE(screen_present(&frame.surface));  // not open yet
  ASSERT_TRUE(screen_open(W, H));
  EXPECT_EQ(screen_pixel_bits(), 16);
  EXPECT_TRUE(screen_present(&frame.surface));
  EXPECT_TRUE(screen_present(&frame.surface));
  EXPECT_FALSE(screen_present(&small.surface));
  EXPECT_FALSE(screen_present(nullptr));
  EXPECT_EQ(script_present_count(), 2);
  screen_close();
  EXPECT_FALSE(screen_present(&frame.surface));
}

namespace {
int64_t monotonic_ns(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}
}  // namespace

// The real clock, with bounds the machine's speed cannot break: no frame's wait ends before the
// frame's start plus its length, by the monotonic clock or by the tick, wherever in a millisecond
// the frame starts; and the waits sleep, costing almost no processor time.
TEST(PlatformClock, FrameWaitsNeverEndEarlyAndSleep) {
  ASSERT_TRUE(platform_init(PLATFORM_REAL));
  constexpr uint32_t FRAME_MS = 30;
  constexpr int FRAMES = 24;
  int64_t waited_ns = 0, cpu_ns = 0;
  for (int i = 0; i < FRAMES; ++i) {
    const int64_t before = monotonic_ns(CLOCK_MONOTONIC);
    const uint32_t tick = platform_frame_start();
    // Some work of a length that moves the next start through the millisecond.
    const timespec work{0, long(i) * 370000};
    nanosleep(&work, nullptr);
    const int64_t cpu_before = monotonic_ns(CLOCK_PROCESS_CPUTIME_ID),
                  wait_start = monotonic_ns(CLOCK_MONOTONIC);
    platform_frame_wait(FRAME_MS);
    const int64_t after = monotonic_ns(CLOCK_MONOTONIC);
    cpu_ns += monotonic_ns(CLOCK_PROCESS_CPUTIME_ID) - cpu_before;
    waited_ns += after - wait_start;
    EXPECT_GE(after - before, int64_t(FRAME_MS) * 1000000) << "frame " << i;
    EXPECT_GE(platform_ticks() - tick, FRAME_MS) << "frame " << i;
  }
  EXPECT_LE(cpu_ns, waited_ns / 20)
      << "the waits took " << cpu_ns << " ns of processor time in " << waited_ns << " ns";

  const uint32_t start = platform_ticks();
  platform_wait_until(start + 50);
  EXPECT_GE(platform_ticks() - start, 50u);
  int64_t now = std::time(nullptr);
  EXPECT_LE(platform_time() - now, 1);
  EXPECT_GE(platform_time(), now);
  platform_shutdown();
}

TEST(PlatformFiles, BackslashesBecomeSlashesAndLongNamesAreRefused) {
  fs::path dir = fs::temp_directory_path() / ("mw-files-" + std::to_string(getpid()));
  fs::create_directories(dir / "images" / "Marlo");
  FILE* f = std::fopen((dir / "images" / "Marlo" / "marlo_r01.bmp").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("BM", f);
  std::fclose(f);
  fs::path old = fs::current_path();
  fs::current_path(dir);
  FILE* g = platform_fopen("images\\Marlo\\marlo_r01.bmp", "rb");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(std::fgetc(g), 'B');
  std::fclose(g);
  EXPECT_EQ(platform_fopen("images\\Marlo\\missing.bmp", "rb"), nullptr);
  std::string long_name(5000, 'a');
  EXPECT_EQ(platform_fopen(long_name.c_str(), "rb"), nullptr);
  EXPECT_EQ(errno, ENAMETOOLONG);
  fs::current_path(old);
  fs::remove_all(dir);
}

// The test program sits in no asset folder and in no installed prefix: the choice falls back to
// its own folder, says which folders it looked in, and leaves the current folder alone.
TEST(PlatformFiles, WithoutImagesBesideItTheProgramsOwnFolderIsUsedAndNamed) {
  ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
  const std::string program_folder = fs::canonical("/proc/self/exe").parent_path().string() + "/";
  fs::path old = fs::current_path();
  fs::current_path(fs::temp_directory_path());
  EXPECT_FALSE(platform_choose_asset_folder());
  EXPECT_EQ(std::string(platform_error()),
            "the game's pictures are missing: there is no images folder in " + program_folder +
                " nor in " + program_folder + MW_DATA_FROM_PROGRAM);
  EXPECT_EQ(fs::current_path(), fs::temp_directory_path());
  const std::string expected = program_folder + "images/menu.bmp";
  std::string path(expected.size() + 1, 'x');
  ASSERT_TRUE(platform_asset_path("images\\menu.bmp", path.data(), path.size()));
  EXPECT_EQ(path.substr(0, path.find('\0')), expected);
  errno = 0;
  EXPECT_FALSE(platform_asset_path("images\\menu.bmp", path.data(),
                                   expected.size()));  // no room for the end
  EXPECT_EQ(errno, ENAMETOOLONG);
  platform_shutdown();  // forgets the folder: names are relative to the current folder again
  ASSERT_TRUE(platform_asset_path("images\\menu.bmp", path.data(), path.size()));
  EXPECT_EQ(path.substr(0, path.find('\0')), "images/menu.bmp");
  fs::current_path(old);
}

// A display number at which no X server listens, and nothing else on stderr before the game's
// own line, even with no runtime folder of a desktop login.
TEST(PlatformNoDisplay, AnXServerThatDoesNotAnswerIsNamed) {
  int number = 59;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  const std::string display = ":" + std::to_string(number);
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  unsetenv("XDG_RUNTIME_DIR");
  unsetenv("SDL_VIDEODRIVER");
  ASSERT_TRUE(platform_init(PLATFORM_REAL));
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(platform_create_window("MANDW_CLASS", "Marlo and Wren", W, H, nullptr), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(std::string(platform_error()),
            "no X server answers at " + display + ", the display that DISPLAY names");
  platform_shutdown();
}

// SDL would fall back to a driver that shows nothing; without a display the window must fail.
TEST(PlatformNoDisplay, WindowCreationFailsAndSaysWhy) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  for (const char* driver : {static_cast<const char*>(nullptr), "x11"}) {
    if (driver)
      setenv("SDL_VIDEODRIVER", driver, 1);
    else
      unsetenv("SDL_VIDEODRIVER");
    ASSERT_TRUE(platform_init(PLATFORM_REAL));
    EXPECT_EQ(platform_create_window("MANDW_CLASS", "Marlo and Wren", W, H, nullptr), nullptr);
    EXPECT_NE(std::string(platform_error()).find("no display: DISPLAY is not set"),
              std::string::npos)
        << platform_error();
    EXPECT_FALSE(platform_window_exists());
    platform_shutdown();
  }
}
