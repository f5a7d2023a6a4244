// The real game's window as a player's desktop has it: in Xvfb under a window manager (openbox),
// or on a bare server; switched with F11, moved, sized and maximized by the X tools as a player
// would with the mouse, killed at any moment; and what the next start makes of it all. The screen
// is 1280x960, exactly twice the frame.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "screen_player.h"
#include "x_session.h"

namespace {
using Clock = std::chrono::steady_clock;
// Only a failing run waits this long: each wait ends as soon as what it waits for is there.
constexpr auto PATIENCE = std::chrono::seconds(120);
constexpr int SCREEN_W = 1280, SCREEN_H = 960;

// The game's window as the X server and the window manager have it.
struct Geometry {
  bool found = false;
  int x = 0, y = 0, width = 0, height = 0;             // the inside, on the screen
  int left = 0, right = 0, top = 0, bottom = 0;        // the window manager's frame around it
  int min_w = -1, min_h = -1, max_w = -1, max_h = -1;  // the size hints; -1: none
  bool maximized = false, fullscreen = false;
  int frame_x() const { return x - left; }
  int frame_y() const { return y - top; }
  // What the window manager lets the player do with it.
  bool resizable() const { return max_w < 0 || (min_w < max_w && min_h < max_h); }
};

std::string describe(const Geometry& g) {
  if (!g.found) return "no game window";
  return std::to_string(g.width) + "x" + std::to_string(g.height) + " inside at " +
         std::to_string(g.x) + "," + std::to_string(g.y) + ", its frame at " +
         std::to_string(g.frame_x()) + "," + std::to_string(g.frame_y()) + " (size hints " +
         std::to_string(g.min_w) + "x" + std::to_string(g.min_h) + " to " +
         std::to_string(g.max_w) + "x" + std::to_string(g.max_h) + ")" +
         (g.maximized ? ", maximized" : "") + (g.fullscreen ? ", full screen" : "");
}

int number_after(const std::string& text, const char* label, int otherwise) {
  const size_t at = text.find(label);
  return at == std::string::npos ? otherwise : std::atoi(text.c_str() + at + std::strlen(label));
}

Geometry geometry_of(const std::string& window) {
  Geometry g;
  const std::string info = run("xwininfo -id " + window + " 2>/dev/null");
  const std::string props =
      run("xprop -id " + window + " _NET_FRAME_EXTENTS _NET_WM_STATE WM_NORMAL_HINTS 2>/dev/null");
  if (info.find("Absolute upper-left X:") == std::string::npos) return g;
  g.found = true;
  g.x = number_after(info, "Absolute upper-left X:", 0);
  g.y = number_after(info, "Absolute upper-left Y:", 0);
  g.width = number_after(info, "Width:", 0);
  g.height = number_after(info, "Height:", 0);
  const size_t extents = props.find("_NET_FRAME_EXTENTS(CARDINAL) =");
  if (extents != std::string::npos)
    sscanf(props.c_str() + extents, "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &g.left,
           &g.right, &g.top, &g.bottom);
  g.maximized = props.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
                props.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
  g.fullscreen = props.find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
  const size_t min = props.find("minimum size:");
  if (min != std::string::npos)
    sscanf(props.c_str() + min, "minimum size: %d by %d", &g.min_w, &g.min_h);
  const size_t max = props.find("maximum size:");
  if (max != std::string::npos)
    sscanf(props.c_str() + max, "maximum size: %d by %d", &g.max_w, &g.max_h);
  return g;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool covers_the_screen(const Geometry& g) {
  return g.x == 0 && g.y == 0 && g.width == SCREEN_W && g.height == SCREEN_H;
}

class GameWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool", "xwininfo", "xprop", "openbox"}) {
      ASSERT_TRUE(program_on_path(tool))
          << tool << " is missing: install xvfb, xdotool, x11-utils and openbox";
    }
    const char* state_home = getenv("XDG_STATE_HOME");
    ASSERT_NE(state_home, nullptr);
    state_folder_ = std::string(state_home) + "/marlo-and-wren";
    state_ = state_folder_ + "/state.toml";
    std::string error;
    ASSERT_TRUE(xvfb_start(SCREEN_W, SCREEN_H, XVFB_BLACK_ROOT, PATIENCE, &server_, &error))
        << error;
    watch_ = x_watch_open();
    ASSERT_NE(watch_, nullptr);
  }

  void TearDown() override {
    process_stop(&game_, SIGKILL);
    x_watch_close(watch_);
    process_stop(&wm_, SIGTERM);
    process_stop(&server_, SIGTERM);
  }

  void start_window_manager() {
    std::string error;
    ASSERT_TRUE(window_manager_start(PATIENCE, &wm_, &error)) << error;
  }

  // The game with these options; display_path: the value of the variable that forces the display
  // path, null to let the machine decide. Returns its window's id, once it has one.
  std::string start_game(const std::vector<std::string>& options = {},
                         const char* display_path = nullptr) {
    game_ = fork();
    if (game_ < 0) return "";
    if (game_ == 0) {
      set_game_leak_check();
      if (display_path)
        setenv("MW_DISPLAY_PATH", display_path, 1);
      else
        unsetenv("MW_DISPLAY_PATH");
      std::vector<const char*> argv{MW_GAME_BINARY};
      for (const std::string& option : options) argv.push_back(option.c_str());
      argv.push_back(nullptr);
      execv(MW_GAME_BINARY, const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    for (auto deadline = Clock::now() + PATIENCE; Clock::now() < deadline && running();) {
      const std::string found = run("xdotool search --name '^Marlo and Wren$' 2>/dev/null");
      if (!found.empty()) return found.substr(0, found.find('\n'));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return "";
  }

  bool running() {
    if (game_ > 0 && waitpid(game_, &status_, WNOHANG) == game_) game_ = -1;
    return game_ > 0;
  }

  // Waits until the game's window is as wanted; empty then, else what it was last.
  std::string wait_for(const std::string& window,
                       const std::function<bool(const Geometry&)>& want) {
    Geometry g;
    for (auto deadline = Clock::now() + PATIENCE; Clock::now() < deadline;) {
      if (!running()) return "the game has ended";
      g = geometry_of(window);
      if (g.found && want(g)) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return describe(g);
  }

  std::string wait_fullscreen(const std::string& window) {
    return wait_for(window, [](const Geometry& g) { return covers_the_screen(g); });
  }

  // A window of this size with its frame there, not maximized.
  std::string wait_window(const std::string& window, int frame_x, int frame_y, int width,
                          int height) {
    return wait_for(window, [=](const Geometry& g) {
      return !g.maximized && !g.fullscreen && g.width == width && g.height == height &&
             g.frame_x() == frame_x && g.frame_y() == frame_y;
    });
  }

  std::string wait_size(const std::string& window, int width, int height) {
    return wait_for(window, [=](const Geometry& g) {
      return !g.maximized && !g.fullscreen && g.width == width && g.height == height;
    });
  }

  std::string wait_maximized(const std::string& window) {
    return wait_for(window, [](const Geometry& g) {
      return g.maximized && !g.fullscreen && g.width > SCREEN_W * 9 / 10 &&
             g.height > SCREEN_H * 9 / 10;
    });
  }

  // A key pressed and let go in the game's window, as the player's keyboard gives it.
  static void press(const std::string& window, const char* key) {
    run("xdotool windowfocus " + window + " key " + key);
  }

  // The window manager's close, and the game's end with 0.
  void close_game(const std::string& window) {
    ASSERT_TRUE(x_watch_send_close(watch_, std::stoul(window, nullptr, 0)));
    for (auto deadline = Clock::now() + PATIENCE; running() && Clock::now() < deadline;)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(running()) << "the game still runs after its window was closed";
    ASSERT_TRUE(WIFEXITED(status_));
    EXPECT_EQ(WEXITSTATUS(status_), 0);
  }

  // Waits until the state file holds every line; empty then, else the file as it was last.
  std::string wait_state(const std::vector<std::string>& lines) {
    std::string text;
    for (auto deadline = Clock::now() + PATIENCE; Clock::now() < deadline;) {
      text = read_text(state_);
      bool all = true;
      for (const std::string& line : lines)
        all = all && text.find(line + "\n") != std::string::npos;
      if (all) return "";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return "the state file holds:\n" + text;
  }

  pid_t server_ = -1, wm_ = -1, game_ = -1;
  int status_ = 0;
  XWatch* watch_ = nullptr;
  std::string state_folder_, state_;
};

// The place the player left the window at is the frame's: every start and every return from full
// screen puts the frame there again, not the inside where the frame was.
TEST_F(GameWindow, UnderAWindowManagerStartsAndF11RoundTripsLeaveTheFrameWhereItWasPut) {
  start_window_manager();
  if (HasFatalFailure()) return;
  std::string window = start_game();
  ASSERT_NE(window, "") << "no game window";
  ASSERT_EQ(wait_fullscreen(window), "") << "the first start";
  press(window, "F11");
  ASSERT_EQ(wait_for(window, [](const Geometry& g) { return g.width == 640 && g.top > 0; }), "")
      << "F11 gives no framed 640x480 window";
  constexpr int FRAME_X = 200, FRAME_Y = 150;
  // Just out of full screen the game may still be putting its window back where it was: the
  // player's move is asked again until it holds.
  const std::string move = "xdotool windowmove " + window + " " + std::to_string(FRAME_X) + " " +
                           std::to_string(FRAME_Y);
  ASSERT_EQ(wait_for(window,
                     [&](const Geometry& g) {
                       const bool there = g.width == 640 && g.height == 480 &&
                                          g.frame_x() == FRAME_X && g.frame_y() == FRAME_Y;
                       if (!there) run(move);
                       return there;
                     }),
            "")
      << "the move";
  ASSERT_EQ(wait_window(window, FRAME_X, FRAME_Y, 640, 480), "") << "the move, kept";
  for (int trip = 1; trip <= 10; ++trip) {
    press(window, "F11");
    ASSERT_EQ(wait_fullscreen(window), "") << "F11 to full screen, round trip " << trip;
    press(window, "F11");
    ASSERT_EQ(wait_window(window, FRAME_X, FRAME_Y, 640, 480), "") << "round trip " << trip;
  }
  close_game(window);
  for (int start = 1; start <= 10; ++start) {
    window = start_game();
    ASSERT_NE(window, "") << "no game window at start " << start;
    ASSERT_EQ(wait_window(window, FRAME_X, FRAME_Y, 640, 480), "") << "start " << start;
    close_game(window);
    if (HasFatalFailure()) return;
  }
}

// From full screen, F11 once, three and five times (a window after one and two round trips), and
// Alt+Enter three times: each time the window can be resized and maximized, as a window the
// player made can.
TEST_F(GameWindow, UnderAWindowManagerTheWindowCanBeResizedAndMaximizedAfterF11RoundTrips) {
  start_window_manager();
  if (HasFatalFailure()) return;
  const std::string window = start_game();
  ASSERT_NE(window, "") << "no game window";
  ASSERT_EQ(wait_fullscreen(window), "");
  struct Round {
    const char* key;
    int presses;
  };
  for (const Round round :
       {Round{"F11", 1}, Round{"F11", 3}, Round{"F11", 5}, Round{"alt+Return", 3}}) {
    const int presses = round.presses;
    for (int i = 1; i <= presses; ++i) {
      press(window, round.key);
      ASSERT_EQ(i % 2 == 1 ? wait_size(window, 640, 480) : wait_fullscreen(window), "")
          << round.key << " " << i << " of " << presses;
    }
    const std::string after =
        "after " + std::to_string(presses) + " presses of " + std::string(round.key);
    EXPECT_TRUE(geometry_of(window).resizable()) << describe(geometry_of(window)) << ", " << after;
    run("xdotool windowsize " + window + " 800 600");
    ASSERT_EQ(wait_size(window, 800, 600), "") << "resized " << after;
    ASSERT_TRUE(x_watch_maximize(watch_, std::stoul(window, nullptr, 0), true));
    ASSERT_EQ(wait_maximized(window), "") << "maximized " << after;
    ASSERT_TRUE(x_watch_maximize(watch_, std::stoul(window, nullptr, 0), false));
    ASSERT_EQ(wait_size(window, 800, 600), "") << "given its size back " << after;
    run("xdotool windowsize " + window + " 640 480");
    ASSERT_EQ(wait_size(window, 640, 480), "") << "resized back " << after;
    press(window, "F11");
    ASSERT_EQ(wait_fullscreen(window), "") << "back to full screen " << after;
  }
}

// Maximized, then full screen and back: maximized again, and its size given back is the one it
// had before; the same at the next start.
TEST_F(GameWindow, UnderAWindowManagerAMaximizedWindowComesBackMaximized) {
  start_window_manager();
  if (HasFatalFailure()) return;
  std::string window = start_game();
  ASSERT_NE(window, "") << "no game window";
  ASSERT_EQ(wait_fullscreen(window), "");
  press(window, "F11");
  ASSERT_EQ(wait_size(window, 640, 480), "");
  run("xdotool windowmove " + window + " 200 150");
  ASSERT_EQ(wait_window(window, 200, 150, 640, 480), "");
  // The game has seen the move (a player does not maximize within the frame of a move).
  ASSERT_EQ(wait_state({"x = 200", "y = 150"}), "");
  ASSERT_TRUE(x_watch_maximize(watch_, std::stoul(window, nullptr, 0), true));
  ASSERT_EQ(wait_maximized(window), "");
  press(window, "F11");
  ASSERT_EQ(wait_fullscreen(window), "") << "F11 from the maximized window";
  press(window, "F11");
  ASSERT_EQ(wait_maximized(window), "") << "F11 back from full screen";
  ASSERT_TRUE(x_watch_maximize(watch_, std::stoul(window, nullptr, 0), false));
  ASSERT_EQ(wait_window(window, 200, 150, 640, 480), "") << "given its size back";
  ASSERT_TRUE(x_watch_maximize(watch_, std::stoul(window, nullptr, 0), true));
  ASSERT_EQ(wait_maximized(window), "");
  ASSERT_EQ(wait_state({"maximized = true"}), "");
  close_game(window);
  if (HasFatalFailure()) return;

  window = start_game();
  ASSERT_NE(window, "") << "no game window at the next start";
  ASSERT_EQ(wait_maximized(window), "") << "the next start";
  ASSERT_TRUE(x_watch_maximize(watch_, std::stoul(window, nullptr, 0), false));
  EXPECT_EQ(wait_window(window, 200, 150, 640, 480), "") << "given its size back, next start";
}

// What the player changes is on the disk while the game plays: a game killed then has lost
// nothing.
TEST_F(GameWindow, AChangeIsKeptWhileTheGamePlaysSoAKillLosesNothing) {
  std::string window = start_game();
  ASSERT_NE(window, "") << "no game window";
  ASSERT_EQ(wait_fullscreen(window), "");
  auto since = Clock::now();
  press(window, "m");
  ASSERT_EQ(wait_state({"muted = true"}), "") << "M";
  RecordProperty(
      "mute_kept_ms",
      int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count()));
  process_stop(&game_, SIGKILL);

  window = start_game();
  ASSERT_NE(window, "") << "no game window at the second start";
  ASSERT_EQ(wait_fullscreen(window), "") << "the second start";
  press(window, "F11");
  ASSERT_EQ(wait_size(window, 640, 480), "");
  run("xdotool windowsize " + window + " 900 700");
  ASSERT_EQ(wait_size(window, 900, 700), "");
  since = Clock::now();
  ASSERT_EQ(wait_state({"fullscreen = false", "muted = true", "width = 900", "height = 700"}), "")
      << "the window's size";
  RecordProperty(
      "size_kept_ms",
      int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count()));
  process_stop(&game_, SIGKILL);

  const std::string kept = read_text(state_);
  window = start_game();
  ASSERT_NE(window, "") << "no game window at the third start";
  ASSERT_EQ(wait_size(window, 900, 700), "") << "the third start";
  close_game(window);
  EXPECT_EQ(read_text(state_), kept) << "the third start came up otherwise";
}

// Many changes in a row (the volume keys pressed as fast as the player can) are written at most
// once a second, and the last of them is written.
TEST_F(GameWindow, TheStateIsWrittenAtMostOnceASecond) {
  std::filesystem::create_directories(state_folder_);
  const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(notify, 0);
  ASSERT_GE(inotify_add_watch(notify, state_folder_.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
  const std::string window = start_game();
  ASSERT_NE(window, "") << "no game window";
  ASSERT_EQ(wait_fullscreen(window), "");
  const auto start = Clock::now();
  // 100, then 90 and 100 again, forty times over, then 90.
  run("xdotool windowfocus " + window + " key --delay 40 --repeat 40 minus equal");
  press(window, "minus");
  ASSERT_EQ(wait_state({"effects_volume = 90", "music_volume = 90"}), "");
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  int writes = 0;
  alignas(inotify_event) char events[65536];
  for (ssize_t got; (got = read(notify, events, sizeof events)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(events + at);
      if (e->len > 0 && std::strcmp(e->name, "state.toml") == 0) ++writes;
      at += ssize_t(sizeof(inotify_event) + e->len);
    }
  }
  close(notify);
  RecordProperty("writes", writes);
  EXPECT_GE(writes, 1);
  EXPECT_LE(writes, int(seconds) + 1) << writes << " writes of the state in " << seconds << " s";
}

// The command line chooses for one run: the state is left as it was, and the next plain start
// comes up as the player left it (full screen).
TEST_F(GameWindow, ACommandLineChoiceIsForThatRunOnly) {
  std::string window = start_game();
  ASSERT_NE(window, "") << "no game window";
  ASSERT_EQ(wait_fullscreen(window), "");
  press(window, "F11");
  ASSERT_EQ(wait_size(window, 640, 480), "");
  run("xdotool windowmove " + window + " 30 40 windowsize " + window + " 800 600");
  ASSERT_EQ(wait_window(window, 30, 40, 800, 600), "");
  press(window, "minus");
  press(window, "F11");
  ASSERT_EQ(wait_fullscreen(window), "");
  close_game(window);
  if (HasFatalFailure()) return;
  const std::string left = read_text(state_);
  for (const char* line : {"fullscreen = true\n", "effects_volume = 90\n", "width = 800\n"})
    ASSERT_NE(left.find(line), std::string::npos) << line << "in\n" << left;

  const std::string settings = state_folder_ + "/../its-settings.toml";
  std::ofstream(settings) << "effects_volume = 30\nmusic_volume = 40\n";
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{"--window"},
                                             {"--window-scale", "1", "--speed", "50"},
                                             {"--captions", "--settings", settings}}) {
    window = start_game(options);
    ASSERT_NE(window, "") << "no game window with " << options[0];
    if (options[0] != "--captions") {
      EXPECT_EQ(wait_size(window, options[0] == "--window" ? 800 : 640,
                          options[0] == "--window" ? 600 : 480),
                "")
          << options[0];
    }
    close_game(window);
    if (HasFatalFailure()) return;
    EXPECT_EQ(read_text(state_), left) << "after a start with " << options[0];
  }
  window = start_game();
  ASSERT_NE(window, "") << "no game window at the plain start";
  EXPECT_EQ(wait_fullscreen(window), "") << "the plain start";
  close_game(window);
}

// A window as tall as the display, or exactly its size, is the player's too.
TEST_F(GameWindow, AWindowOfTheDisplaysFullHeightOrSizeIsRemembered) {
  struct Size {
    int width, height;
  };
  for (const Size size : {Size{700, SCREEN_H}, Size{SCREEN_W, SCREEN_H}, Size{SCREEN_W, 700}}) {
    const std::string name = std::to_string(size.width) + "x" + std::to_string(size.height);
    unlink(state_.c_str());
    std::string window = start_game();
    ASSERT_NE(window, "") << "no game window, " << name;
    ASSERT_EQ(wait_fullscreen(window), "") << name;
    press(window, "F11");
    ASSERT_EQ(wait_size(window, 640, 480), "") << name;
    run("xdotool windowmove " + window + " 0 0 windowsize " + window + " " +
        std::to_string(size.width) + " " + std::to_string(size.height));
    ASSERT_EQ(wait_window(window, 0, 0, size.width, size.height), "") << name;
    close_game(window);
    if (HasFatalFailure()) return;
    const std::string left = read_text(state_);
    for (const std::string& line :
         {std::string("fullscreen = false"), "width = " + std::to_string(size.width),
          "height = " + std::to_string(size.height)})
      EXPECT_NE(left.find(line + "\n"), std::string::npos) << line << " in\n" << left;
    window = start_game();
    ASSERT_NE(window, "") << "no game window at the next start, " << name;
    EXPECT_EQ(wait_window(window, 0, 0, size.width, size.height), "") << name;
    close_game(window);
    EXPECT_EQ(read_text(state_), left) << "the next start came up otherwise, " << name;
  }
}

// Another window mapped over the game and taken away again: the game paints what it showed there
// anew, in live play and in a replay, paced or fast, on both display paths. The window is mapped
// once the game shows a picture that stays (the title, Level 1 in play), where the game would
// not paint the covered part by itself; a fast replay changes too fast for that, and is only
// seen to leave nothing. A wait that ends without the pixels gone is not one for time: the game
// must have shown ten new frames elsewhere meanwhile.
TEST_F(GameWindow, AWindowMappedOverTheGameLeavesNothingOnceItIsGone) {
  constexpr int COVER_X = 100, COVER_Y = 700, COVER_W = 300, COVER_H = 200;
  const uint16_t magenta = pack_565(255, 0, 255);
  const auto covered = [&](int x, int y) {  // in frame pixels
    return x >= COVER_X / 2 && x < (COVER_X + COVER_W) / 2 && y >= COVER_Y / 2 &&
           y < (COVER_Y + COVER_H) / 2;
  };
  const auto cover_pixels = [&](const Image& frame) {
    int left = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x) left += covered(x, y) && frame.at(x, y) == magenta;
    return left;
  };
  const auto moved = [&](const Image& a, const Image& b) {
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        if (!covered(x, y) && a.at(x, y) != b.at(x, y)) return true;
    return false;
  };
  Level1Player player;
  std::string error;
  ASSERT_TRUE(player.load(&error)) << error;
  const std::string demo = MW_DEMO_DIR "/walkthrough.demo";
  struct Case {
    const char* name;
    std::vector<std::string> options;
    const char* picture;  // shown when the window is mapped; null: any
  };
  const Case cases[] = {{"live play", {}, "title"},
                        {"a paced replay", {"--replay", demo}, "level 1"},
                        {"a fast replay", {"--replay", demo, "--replay-fast"}, nullptr}};
  ScreenReader screen;
  ASSERT_TRUE(screen.open());
  for (const char* path : {"surface", "opengl"}) {
    for (const Case& c : cases) {
      const std::string name = std::string(c.name) + " on the " + path + " path";
      const std::string window = start_game(c.options, path);
      ASSERT_NE(window, "") << "no game window, " << name;
      ASSERT_EQ(wait_fullscreen(window), "") << name;
      Image frame, last;
      for (auto deadline = Clock::now() + PATIENCE;; last = frame) {
        ASSERT_LT(Clock::now(), deadline) << name << ": the game never went on showing "
                                          << (c.picture ? c.picture : "its frames");
        if (!screen.frame(&frame, 0, 0, 2) || last.pixels.empty() || !moved(frame, last)) continue;
        if (!c.picture || player.picture(frame) == c.picture) break;
      }
      const unsigned long cover =
          x_watch_map_cover(watch_, COVER_X, COVER_Y, COVER_W, COVER_H, 0xFF00FF);
      while (!screen.frame(&frame, 0, 0, 2) || cover_pixels(frame) < COVER_W * COVER_H / 4) {
      }
      last = frame;
      x_watch_remove_cover(watch_, cover);
      const auto gone = Clock::now();
      int frames = 0, left = 0;
      for (auto deadline = gone + PATIENCE; Clock::now() < deadline && frames < 10 && running();) {
        if (!screen.frame(&frame, 0, 0, 2)) continue;
        left = cover_pixels(frame);
        if (left == 0) break;
        frames += moved(frame, last) ? 1 : 0;
        last = frame;
      }
      EXPECT_EQ(left, 0) << name << ": the covering window's pixels are left after " << frames
                         << " new frames" << (running() ? "" : ", and the game has ended");
      RecordProperty(
          name,
          int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - gone).count()));
      process_stop(&game_, SIGKILL);
    }
  }
}
}  // namespace
