// The real game in a bare X server (Xvfb, no window manager), played with real key presses
// (xdotool) and watched through screenshots compared with the generated pictures. The screen is
// 1280x960, exactly twice the frame, so frame pixel (x, y) is the screen's 2x2 block at (2x, 2y).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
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
// Only a failing run waits this long: each wait ends as soon as the screen shows what it waits
// for. A loaded machine (twice as many busy processes as cores) has needed over 30 s to start.
constexpr auto PATIENCE = std::chrono::seconds(120);
constexpr int SCALE = 2, SCREEN_W = 640 * SCALE, SCREEN_H = 480 * SCALE;
constexpr double HERO_MATCH = 0.98, BACKDROP_MATCH = 0.995;

std::vector<Image> hero_frames(const std::string& folder, const std::string& name) {
  std::vector<Image> frames;
  for (const char* side : {"r", "l"}) {
    for (int i = 1; i <= 7; ++i) {
      frames.push_back(read_bmp("images/" + folder + "/" + name + "_" + side + "0" +
                                std::to_string(i) + ".bmp"));
    }
  }
  return frames;
}

// Best share, over the hero's pictures, of the picture's own pixels shown at (x, y) over the
// backdrop; the colour key (black) lets the backdrop through.
double hero_share(const Image& shot, const Image& picture, const std::vector<Image>& frames, int x,
                  int y) {
  double best = 0;
  for (const Image& f : frames) {
    int own = 0, same = 0, keyed = 0, keyed_wrong = 0;
    for (int fy = 0; fy < f.height && y + fy < shot.height; ++fy) {
      for (int fx = 0; fx < f.width && x + fx < shot.width; ++fx) {  // the screen clips the rest
        const uint16_t got = shot.at(x + fx, y + fy);
        if (f.at(fx, fy) == 0) {
          ++keyed;
          keyed_wrong += got != picture.at(x + fx, y + fy);
        } else {
          ++own;
          same += got == f.at(fx, fy);
        }
      }
    }
    if (own > 0 && keyed_wrong * 50 <= keyed) best = std::max(best, double(same) / own);
  }
  return best;
}

class GameInXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    prepare();
    start_game();
  }

  // The tools, the pictures to compare with, and the X server.
  void prepare() {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      ASSERT_TRUE(program_on_path(tool))
          << tool << " is missing: install xvfb, xdotool and imagemagick";
    }
    menu_ = read_bmp("images/menu.bmp");
    level1_ = read_bmp("images/l1.bmp");
    marlo_ = hero_frames("Marlo", "marlo");
    wren_ = hero_frames("Wren", "wren");
    wren_small_ = hero_frames("WrenS", "wren");
    ASSERT_EQ(menu_.width, 640) << "the generated pictures must sit in the folder the test runs in";
    ASSERT_EQ(level1_.width, 640);
    std::string error;
    ASSERT_TRUE(xvfb_start(SCREEN_W, SCREEN_H, XVFB_PATTERN_ROOT, PATIENCE, &server_, &error))
        << error;
  }

  void TearDown() override {
    process_stop(&game_, SIGKILL);
    process_stop(&server_, SIGTERM);  // lets Xvfb remove its socket
  }

  // display_path: the value of the variable that forces the display path, null to leave it unset.
  void start_game(const char* display_path = nullptr) {
    game_ = fork();
    ASSERT_GE(game_, 0);
    if (game_ == 0) {
      set_game_leak_check();
      if (display_path)
        setenv("MW_DISPLAY_PATH", display_path, 1);
      else
        unsetenv("MW_DISPLAY_PATH");
      execl(MW_GAME_BINARY, MW_GAME_BINARY, static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // Takes screenshots until check finds nothing wrong, or patience ends; the last complaint.
  std::string wait_for(const std::function<std::string(const Image&)>& check) {
    return screenshot_wait(
        PATIENCE, [&] { poll_game(); },
        [&](const Screenshot& shot) {
          if (shot.width != SCREEN_W || shot.height != SCREEN_H)
            return "the screen is " + std::to_string(shot.width) + "x" +
                   std::to_string(shot.height);
          return check(frame_of(shot, 0, 0, SCALE));
        });
  }

  void poll_game() {
    if (game_ > 0 && waitpid(game_, &status_, WNOHANG) == game_) game_ = -1;
  }

  // Waits up to patience for the game to end; false when it still runs.
  bool game_ends() {
    for (auto deadline = Clock::now() + PATIENCE; game_ > 0 && Clock::now() < deadline;) {
      poll_game();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return game_ == -1;
  }

  // Holds the key down until check passes, then lets it go: the game reads keys as held, once a
  // frame, and a busy machine may run no frame during a short press.
  std::string hold_until(const char* key, const std::function<std::string(const Image&)>& check) {
    run(std::string("xdotool mousemove 640 480 keydown ") + key);
    std::string complaint = wait_for(check);
    run(std::string("xdotool keyup ") + key);
    return complaint;
  }

  std::string title_with_heroes_at(int wren_x, int wren_y, int marlo_x, int marlo_y,
                                   const Image& shot) {
    if (game_ < 0) return "the game has ended";
    double wren = hero_share(shot, menu_, wren_, wren_x, wren_y);
    double marlo = hero_share(shot, menu_, marlo_, marlo_x, marlo_y);
    if (wren < HERO_MATCH)
      return "Wren is not at (" + std::to_string(wren_x) + ", " + std::to_string(wren_y) + ")";
    if (marlo < HERO_MATCH)
      return "Marlo is not at (" + std::to_string(marlo_x) + ", " + std::to_string(marlo_y) + ")";
    return "";
  }

  std::string title_at_play_places(const Image& shot) {
    std::string wrong = title_with_heroes_at(5, 15, 225, 20, shot);
    if (!wrong.empty()) return wrong;
    if (backdrop_share(shot, menu_, 0, 280, 640, 200) < BACKDROP_MATCH)
      return "the title picture is not shown";
    return "";
  }

  std::string title_at_quit_places(const Image& shot) {
    std::string wrong = title_with_heroes_at(295, 280, 500, 285, shot);
    if (!wrong.empty()) return wrong;
    if (backdrop_share(shot, menu_, 0, 0, 640, 150) < BACKDROP_MATCH)
      return "the play places are not empty";
    return "";
  }

  std::string level1_started(const Image& shot) {
    if (game_ < 0) return "the game has ended";
    if (backdrop_share(shot, level1_, 0, 280, 640, 140) < BACKDROP_MATCH)
      return "Level 1's picture is not shown";
    if (hero_share(shot, level1_, wren_small_, 288, 216) < HERO_MATCH)
      return "Wren does not stand at (288, 216)";
    return "";
  }

  // A screenshot of the frame, full screen or in the window F11 gives (640x480, centred).
  bool look(Image* frame, bool windowed = false) {
    poll_game();
    Screenshot shot;
    if (game_ < 0 || !screenshot_take(&shot) || shot.width != SCREEN_W || shot.height != SCREEN_H)
      return false;
    *frame = windowed ? frame_of(shot, (SCREEN_W - 640) / 2, (SCREEN_H - 480) / 2, 1)
                      : frame_of(shot, 0, 0, SCALE);
    return frame->width == 640;
  }

  // A plain tap, as xdotool gives it: about 12 ms between the key's press and its release.
  static void tap(const char* key) { run(std::string("xdotool key ") + key); }

  // From the title into Level 1, the hero heading right along a row the bear is slow to reach.
  void enter_level1_heading_right(Level1Player* player) {
    std::string error;
    ASSERT_TRUE(player->load(&error)) << error;
    ASSERT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "");
    run("xdotool mousemove 640 480");
    tap("Return");
    ASSERT_EQ(wait_for([&](const Image& s) { return level1_started(s); }), "");
    tap("Right");
  }

  // Whether Level 1 goes on, the screen changing from one screenshot to the next (or the bear
  // has caught the hero), or stands still, the same over half a second at least: whatever moves
  // in Level 1, the bear and the marker's turning never rest.
  std::string level1_running(const Level1Player& player, bool windowed) {
    Image last;
    for (auto deadline = Clock::now() + PATIENCE; Clock::now() < deadline;) {
      Image frame;
      if (!look(&frame, windowed)) continue;
      const std::string shown = player.picture(frame);
      if (shown == "lose") return "";
      if (shown != "level 1") continue;
      if (!last.pixels.empty() && frame.pixels != last.pixels) return "";
      last = frame;
    }
    return "Level 1 stands still";
  }

  std::string level1_paused(const Level1Player& player) {
    Image first;
    Clock::time_point since;
    for (auto deadline = Clock::now() + PATIENCE; Clock::now() < deadline;) {
      Image frame;
      if (!look(&frame) || player.picture(frame) != "level 1") continue;
      if (frame.pixels != first.pixels) {
        first = frame;
        since = Clock::now();
      } else if (Clock::now() - since > std::chrono::milliseconds(500)) {
        return "";
      }
    }
    return "Level 1 never stands still";
  }

  std::string shows(const Level1Player& player, const char* picture) {
    return wait_for([&](const Image& s) {
      return player.picture(s) == picture ? std::string()
                                          : std::string("the screen does not show ") + picture;
    });
  }

  pid_t server_ = -1, game_ = -1;
  int status_ = 0;
  Image menu_, level1_;
  std::vector<Image> marlo_, wren_, wren_small_;
};

TEST_F(GameInXvfb, TheTitleShowsAndDownMovesTheHeroesToTheQuitPlaces) {
  EXPECT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "");
  run("xdotool mousemove 640 480");
  EXPECT_EQ(cursor_visible_pixels(), "") << "no cursor over the game";
  EXPECT_EQ(hold_until("Down", [&](const Image& s) { return title_at_quit_places(s); }), "");
  EXPECT_EQ(hold_until("Up", [&](const Image& s) { return title_at_play_places(s); }), "");
}

TEST_F(GameInXvfb, EnterOnPlayShowsLevel1AndF2LeavesItForTheTitle) {
  ASSERT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "");
  EXPECT_EQ(hold_until("Return", [&](const Image& s) { return level1_started(s); }), "");
  EXPECT_EQ(hold_until("F2", [&](const Image& s) { return title_at_play_places(s); }), "");
}

TEST_F(GameInXvfb, EnterOnQuitEndsTheGameWithExitCodeZero) {
  ASSERT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "");
  ASSERT_EQ(hold_until("Down", [&](const Image& s) { return title_at_quit_places(s); }), "");
  // Return is let go once the title is gone: held, its key repeats queue up faster than a loaded
  // machine runs frames, and as the pump takes one message a frame, the quit request would wait
  // behind them for as long as the key is held.
  ASSERT_EQ(hold_until("Return",
                       [&](const Image& s) {
                         return title_at_quit_places(s).empty() ? "the title still shows" : "";
                       }),
            "");
  for (const auto until = Clock::now() + PATIENCE; game_ > 0 && Clock::now() < until;) {
    poll_game();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(game_, -1) << "the game still runs after Enter on quit";
  ASSERT_TRUE(WIFEXITED(status_));
  EXPECT_EQ(WEXITSTATUS(status_), 0);
}

// A plain tap is shorter than a frame; it still counts, once, every time.
TEST_F(GameInXvfb, APlainTapOfDownOrUpMovesTheHighlightEveryTime) {
  ASSERT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "");
  run("xdotool mousemove 640 480");
  for (int i = 1; i <= 10; ++i) {
    tap("Down");
    ASSERT_EQ(wait_for([&](const Image& s) { return title_at_quit_places(s); }), "") << "tap " << i;
    tap("Up");
    ASSERT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "") << "tap " << i;
  }
}

// A player who watches the screen wins Level 1 with taps of the arrow keys; a key on the win
// picture leads to Level 2. A game the bear wins is given up for another.
TEST_F(GameInXvfb, Level1IsWonByRealKeysAndAKeyThenShowsLevel2) {
  Level1Player player;
  std::string error;
  ASSERT_TRUE(player.load(&error)) << error;
  ScreenReader screen;
  ASSERT_TRUE(screen.open());
  ASSERT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "");
  run("xdotool mousemove 640 480");
  std::string result, log;
  for (int game = 1; game <= 4; ++game) {
    tap("Return");
    ASSERT_EQ(wait_for([&](const Image& s) { return level1_started(s); }), "");
    result = player.play(
        std::chrono::seconds(90), [&](Image* frame) { return screen.frame(frame, 0, 0, SCALE); },
        tap, &log);
    if (result.empty()) break;
    log += "game " + std::to_string(game) + ": " + result + "\n";
    tap("F2");  // from the lose picture or from play: back to the title
    ASSERT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "");
  }
  ASSERT_EQ(result, "") << log;
  const Image win = read_bmp("images/you_win.bmp");
  EXPECT_EQ(wait_for([&](const Image& s) {
              return backdrop_share(s, win, 0, 0, 640, 480) >= BACKDROP_MATCH
                         ? ""
                         : "the win picture is not shown";
            }),
            "")
      << log;
  tap("space");
  EXPECT_EQ(shows(player, "level 2"), "") << log;
}

// Under a bare X server SDL reports no loss of focus when F11 switches to the window and back:
// play goes on in both.
TEST_F(GameInXvfb, F11InPlayLeavesItRunning) {
  Level1Player player;
  enter_level1_heading_right(&player);
  if (HasFatalFailure()) return;
  EXPECT_EQ(level1_running(player, false), "");
  tap("F11");
  EXPECT_EQ(level1_running(player, true), "");
  tap("F11");
  EXPECT_EQ(level1_running(player, false), "");
}

// Another window takes the keyboard (here the root window, there being no window manager): the
// game pauses, stays paused when the focus comes back, and P resumes it.
TEST_F(GameInXvfb, LeavingTheWindowPausesPlayUntilAPauseKey) {
  Level1Player player;
  enter_level1_heading_right(&player);
  if (HasFatalFailure()) return;
  ASSERT_EQ(level1_running(player, false), "");
  const std::string game_window = run("xdotool getwindowfocus");
  const std::string root =
      run("xwininfo -root | sed -n 's/.*Window id: \\(0x[0-9a-f]*\\).*/\\1/p'");
  ASSERT_FALSE(root.empty());
  run("xdotool windowfocus " + root);
  EXPECT_EQ(level1_paused(player), "");
  run("xdotool windowfocus " + game_window);
  EXPECT_EQ(level1_paused(player), "");
  tap("p");
  EXPECT_EQ(level1_running(player, false), "");
}

// The keyboard's own auto-repeat, as a desktop has it by default: after 660 ms, 25 a second.
// Returns what is wrong with it, empty when the server repeats a held key.
std::string set_auto_repeat() {
  run("xset r on r rate 660 25");
  const std::string settings = run("xset q");
  if (settings.find("auto repeat:  on") == std::string::npos ||
      settings.find("auto repeat delay:  660    repeat rate:  25") == std::string::npos)
    return "the X server does not auto-repeat: " + settings;
  return "";
}

// Shows the picture, once the display has settled (F11 may have just switched it), and no other
// picture over a while after that; what it showed instead, if anything.
std::string keeps_showing(const std::function<bool(Image*)>& look, const Level1Player& player,
                          const char* picture, std::chrono::milliseconds span) {
  auto until = Clock::now() + PATIENCE;
  bool seen = false;
  while (Clock::now() < until) {
    Image frame;
    if (!look(&frame)) continue;
    const std::string shown = player.picture(frame);
    if (shown.empty()) continue;  // a screenshot of the switch, or of no picture the player knows
    if (shown != picture) return "the screen showed " + shown + " in place of " + picture;
    if (!seen) until = Clock::now() + span;
    seen = true;
  }
  return seen ? "" : std::string("the screen never showed ") + picture;
}

// Held into the bear, an arrow key goes on repeating once the lose picture shows: the picture
// stays, through F11 both ways too, until a key goes down anew.
TEST_F(GameInXvfb, AHeldArrowThroughALossLeavesTheLosePictureUntilANewKey) {
  ASSERT_EQ(set_auto_repeat(), "");
  Level1Player player;
  enter_level1_heading_right(&player);
  if (HasFatalFailure()) return;
  run("xdotool keydown Up");  // up and round through the wrap until the bear is met
  ASSERT_EQ(shows(player, "lose"), "");
  const auto look_full = [&](Image* f) { return look(f); };
  EXPECT_EQ(keeps_showing(look_full, player, "lose", std::chrono::seconds(2)), "");
  tap("F11");
  EXPECT_EQ(keeps_showing([&](Image* f) { return look(f, true); }, player, "lose",
                          std::chrono::seconds(1)),
            "");
  tap("F11");
  EXPECT_EQ(keeps_showing(look_full, player, "lose", std::chrono::seconds(1)), "");
  run("xdotool keyup Up");
  tap("Up");
  EXPECT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "");
}

// The player's last turn onto the second marker is held through the win: its repeats leave the
// win picture on screen, and so does F11; a key pressed anew then leads to Level 2.
TEST_F(GameInXvfb, AHeldArrowThroughAWinLeavesTheWinPictureUntilANewKey) {
  ASSERT_EQ(set_auto_repeat(), "");
  Level1Player player;
  std::string error;
  ASSERT_TRUE(player.load(&error)) << error;
  ScreenReader screen;
  ASSERT_TRUE(screen.open());
  ASSERT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "");
  run("xdotool mousemove 640 480");
  std::string held;  // each turn is held until the next one
  const auto hold = [&](const char* key) {
    if (!held.empty()) run("xdotool keyup " + held);
    held = key ? key : "";
    if (!held.empty()) run("xdotool keydown " + held);
  };
  std::string result, log;
  for (int game = 1; game <= 4; ++game) {
    tap("Return");
    ASSERT_EQ(wait_for([&](const Image& s) { return level1_started(s); }), "");
    result = player.play(
        std::chrono::seconds(90), [&](Image* frame) { return screen.frame(frame, 0, 0, SCALE); },
        hold, &log);
    if (result.empty()) break;
    hold(nullptr);
    log += "game " + std::to_string(game) + ": " + result + "\n";
    tap("F2");
    ASSERT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "");
  }
  ASSERT_EQ(result, "") << log;
  ASSERT_FALSE(held.empty());
  const auto look_full = [&](Image* f) { return look(f); };
  EXPECT_EQ(keeps_showing(look_full, player, "win", std::chrono::seconds(2)), "");
  tap("F11");
  EXPECT_EQ(keeps_showing([&](Image* f) { return look(f, true); }, player, "win",
                          std::chrono::seconds(1)),
            "");
  tap("F11");
  EXPECT_EQ(keeps_showing(look_full, player, "win", std::chrono::seconds(1)), "");
  hold(nullptr);
  tap("Down");
  EXPECT_EQ(shows(player, "level 2"), "") << log;
}

// The game itself is started by each test.
class GameStartInXvfb : public GameInXvfb {
 protected:
  void SetUp() override { prepare(); }
};

// A close request ends the game with exit code 0 whenever it comes: the moment the window first
// appears (the window is never made again, which would lose it), while start-up goes on, and
// once the title shows.
TEST_F(GameStartInXvfb, ACloseRequestAtAnyMomentEndsTheGameWithCodeZero) {
  for (int after_ms : {0, 250, 500, 1500}) {
    XWatch* watch = x_watch_open();
    ASSERT_NE(watch, nullptr);
    start_game();
    const unsigned long window = x_watch_mapped_window(watch, PATIENCE);
    ASSERT_NE(window, 0u) << "no window appeared";
    std::this_thread::sleep_for(std::chrono::milliseconds(after_ms));
    EXPECT_TRUE(x_watch_send_close(watch, window));
    x_watch_close(watch);
    ASSERT_TRUE(game_ends()) << "a close request " << after_ms
                             << " ms after the window appeared was lost";
    ASSERT_TRUE(WIFEXITED(status_));
    EXPECT_EQ(WEXITSTATUS(status_), 0) << "closed " << after_ms << " ms after the window appeared";
  }
}

bool maps_opengl(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/libGL") != std::string::npos) return true;
  return false;
}

// Unset or not a value, the machine decides: a bare X server's OpenGL is a software rasterizer, so
// the game draws through the window's own surface and never loads OpenGL. Either path shows the
// title.
TEST_F(GameStartInXvfb, TheForcingVariableChoosesTheDisplayPath) {
  struct Case {
    const char* value;
    bool opengl;
  } cases[] = {{nullptr, false}, {"surface", false}, {"opengl", true}, {"no-such-path", false}};
  for (const Case& c : cases) {
    start_game(c.value);
    EXPECT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "")
        << (c.value ? c.value : "unset");
    EXPECT_EQ(maps_opengl(game_), c.opengl) << (c.value ? c.value : "unset");
    process_stop(&game_, SIGKILL);
  }
}

struct WindowBox {
  int x = -1, y = -1, width = -1, height = -1;
};

WindowBox game_window_box() {
  const std::string info = run("xwininfo -name 'Marlo and Wren' 2>/dev/null");
  WindowBox box;
  const auto field = [&](const char* label, int* out) {
    const size_t at = info.find(label);
    if (at != std::string::npos) *out = std::atoi(info.c_str() + at + std::strlen(label));
  };
  field("Absolute upper-left X:", &box.x);
  field("Absolute upper-left Y:", &box.y);
  field("Width:", &box.width);
  field("Height:", &box.height);
  return box;
}

std::string read_text(const std::string& path) {
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return text;
}

// F11 to a window, the window moved and sized (as a window manager would), M, and a close: the
// next start comes up in that window, at that size and place, still muted, which it remembers in
// turn.
TEST_F(GameStartInXvfb, TheWindowItsSizeAndTheMuteAreRememberedForTheNextStart) {
  const char* state_home = getenv("XDG_STATE_HOME");
  ASSERT_NE(state_home, nullptr);
  const std::string state = std::string(state_home) + "/marlo-and-wren/state.toml";
  const auto title_in = [&](const WindowBox& want) {
    return [&, want](const Screenshot& shot) {
      const WindowBox box = game_window_box();
      if (box.width != want.width || box.height != want.height || box.x != want.x ||
          box.y != want.y)
        return "the window is " + std::to_string(box.width) + "x" + std::to_string(box.height) +
               " at " + std::to_string(box.x) + ", " + std::to_string(box.y);
      // The title's corner pixel, as the fit rule brings it to the window's corner.
      const int fx = (2 * (want.width - 1) + 1) * 640 / (2 * want.width);
      const int fy = (2 * (want.height - 1) + 1) * 480 / (2 * want.height);
      const uint8_t* p = shot.at(want.x + want.width - 1, want.y + want.height - 1);
      return pack_565(p[0], p[1], p[2]) == menu_.at(fx, fy) ? std::string()
                                                            : std::string("no title in it");
    };
  };
  const auto close_and_end = [&](XWatch* watch, unsigned long window) {
    EXPECT_TRUE(x_watch_send_close(watch, window));
    x_watch_close(watch);
    ASSERT_TRUE(game_ends());
    ASSERT_TRUE(WIFEXITED(status_));
    EXPECT_EQ(WEXITSTATUS(status_), 0);
  };
  const WindowBox sized{10, 20, 1000, 750};

  XWatch* watch = x_watch_open();
  ASSERT_NE(watch, nullptr);
  start_game();
  unsigned long window = x_watch_mapped_window(watch, PATIENCE);
  ASSERT_NE(window, 0u);
  ASSERT_EQ(wait_for([&](const Image& s) { return title_at_play_places(s); }), "");
  run("xdotool mousemove 640 480");
  tap("F11");
  ASSERT_EQ(screenshot_wait(
                PATIENCE, [&] { poll_game(); }, title_in(WindowBox{320, 240, 640, 480})),
            "");
  run("xdotool search --name 'Marlo and Wren' windowmove 10 20 windowsize 1000 750");
  ASSERT_EQ(screenshot_wait(
                PATIENCE, [&] { poll_game(); }, title_in(sized)),
            "");
  run("xdotool mousemove 500 400");
  tap("m");
  close_and_end(watch, window);
  const std::string first = read_text(state);
  for (const char* line :
       {"fullscreen = false", "muted = true", "x = 10", "y = 20", "width = 1000", "height = 750"})
    EXPECT_NE(first.find(line), std::string::npos) << line << " in\n" << first;

  watch = x_watch_open();
  ASSERT_NE(watch, nullptr);
  start_game();
  window = x_watch_mapped_window(watch, PATIENCE);
  ASSERT_NE(window, 0u);
  EXPECT_EQ(screenshot_wait(
                PATIENCE, [&] { poll_game(); }, title_in(sized)),
            "");
  close_and_end(watch, window);
  EXPECT_EQ(read_text(state), first) << "the second run came up otherwise, or forgot";
}
}  // namespace
