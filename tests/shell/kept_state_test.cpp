// What the game remembers, kept while it plays: in scripted mode, with the state folder in a home
// of the test's own and the clock given by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/audio/volume.h"
#include "platform/platform.h"
#include "platform/video/window.h"
#include "shell/options.h"
#include "shell/settings.h"
#include "shell/shell.h"

namespace {
constexpr int64_t MS = 1000000;

class KeptState : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/mw-kept-state-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    home_ = name;
    setenv("XDG_STATE_HOME", home_.c_str(), 1);
    path_ = home_ + "/marlo-and-wren/state.toml";
    ASSERT_TRUE(platform_init(PLATFORM_SCRIPTED));
  }
  void TearDown() override {
    platform_shutdown();
    std::filesystem::remove_all(home_);
  }

  // A run of the game as far as its window, from what is in the state file now.
  void start(const Options& options = Options{}, const Settings& settings = Settings{}) {
    shell_apply_settings(options, settings, shell_recall(stderr));
    ASSERT_NE(platform_create_window("MANDW_CLASS", "Marlo and Wren", 640, 480, nullptr), nullptr);
    shell_keep_from_now();
  }

  Remembered on_disk() const {
    std::ifstream in(path_);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Remembered r;
    EXPECT_TRUE(remembered_parse(text, &r)) << text;
    return r;
  }

  void write(const Remembered& r) const {
    std::filesystem::create_directories(home_ + "/marlo-and-wren");
    std::ofstream(path_) << remembered_text(r);
  }

  std::string home_, path_;
};

// A change is on the disk at the first look at it, and the next ones a second after the write
// before them at the soonest; nothing changed, nothing written.
TEST_F(KeptState, AChangeIsWrittenAtOnceAndThenAtMostOnceASecond) {
  start();
  shell_keep(10000 * MS, stderr);
  EXPECT_FALSE(std::filesystem::exists(path_)) << "written with nothing changed";
  platform_set_muted(true);
  shell_keep(10010 * MS, stderr);
  EXPECT_TRUE(on_disk().muted);
  platform_set_volumes(40, 50);
  shell_keep(10500 * MS, stderr);
  EXPECT_EQ(on_disk().effects_volume, 100) << "a second write within the second";
  shell_keep(11009 * MS, stderr);
  EXPECT_EQ(on_disk().effects_volume, 100) << "a second write within the second";
  shell_keep(11010 * MS, stderr);
  EXPECT_EQ(on_disk().effects_volume, 40);
  EXPECT_EQ(on_disk().music_volume, 50);
  platform_set_muted(false);
  shell_remember(stderr);  // the end writes at once
  EXPECT_FALSE(on_disk().muted);
  EXPECT_EQ(on_disk().effects_volume, 40);
}

// The command line and the settings choose for one run; what the player changes is written over
// what another game wrote meanwhile, which stays.
TEST_F(KeptState, OnlyWhatThePlayerChangedIsWrittenOverTheFile) {
  Remembered before;
  before.effects_volume = 70;
  before.window_x = 10;
  before.window_y = 20;
  before.window_width = 800;
  before.window_height = 600;
  write(before);
  Options options;
  options.windowed = true;
  options.window_scale = 1;
  Settings settings;
  settings.music_volume = 30;
  start(options, settings);
  EXPECT_FALSE(platform_window_fullscreen());
  shell_keep(5000 * MS, stderr);
  shell_remember(stderr);
  EXPECT_EQ(on_disk(), before) << "the command line's and the settings' choices were kept";

  Remembered other = before;  // another game, meanwhile
  other.effects_volume = 20;
  other.fullscreen = false;
  write(other);
  platform_set_muted(true);
  shell_keep(6000 * MS, stderr);
  Remembered want = other;
  want.muted = true;
  EXPECT_EQ(on_disk(), want);
}

// The window's place as the platform keeps it, maximized too, is what comes back.
TEST_F(KeptState, AMaximizedWindowIsRememberedWithThePlaceItCameFrom) {
  Remembered r;
  r.fullscreen = false;
  r.window_x = -30;
  r.window_y = 40;
  r.window_width = 1280;
  r.window_height = 1024;
  r.window_maximized = true;
  Remembered back;
  const std::string text = remembered_text(r);
  ASSERT_TRUE(remembered_parse(text, &back)) << text;
  EXPECT_EQ(back, r);
  EXPECT_NE(text.find("maximized = true\n"), std::string::npos) << text;
  EXPECT_EQ(remembered_text(Remembered{}).find("maximized"), std::string::npos);
}
}  // namespace
