// The installed game: `cmake --install` into a temporary DESTDIR, then the program started from
// an unrelated folder, in a bare Xvfb for what it shows. The DESTDIR also moves the prefix away
// from the one installed for, so these runs show that the program finds its files from its own
// place.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "x_session.h"

namespace fs = std::filesystem;

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(120);  // for a loaded machine; success comes early
constexpr int SCREEN_W = 1280, SCREEN_H = 960;
constexpr double BACKDROP_MATCH = 0.995;
constexpr const char* PREFIX = "/usr/local";

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class InstalledGame : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder = (fs::temp_directory_path() / "mw-install-XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    root_ = folder;
    elsewhere_ = root_ / "elsewhere";
    fs::create_directories(elsewhere_);
    const fs::path installed = root_ / ("dest" + std::string(PREFIX));
    game_path_ = installed / MW_GAMES_DIR / "marlo-and-wren";
    data_ = installed / MW_DATA_DIR;
    const std::string log = (root_ / "install.log").string();
    const std::string status = run("DESTDIR='" + (root_ / "dest").string() +
                                   "' '" MW_CMAKE "' --install '" MW_BUILD_DIR "' --prefix " +
                                   PREFIX + " >'" + log + "' 2>&1; echo $?");
    ASSERT_EQ(status, "0\n") << read_text(log);
    ASSERT_TRUE(fs::is_regular_file(game_path_)) << read_text(log);
  }

  void TearDown() override {
    process_stop(&game_, SIGKILL);
    process_stop(&server_, SIGTERM);  // lets Xvfb remove its socket
    fs::remove_all(root_);
  }

  void start_xvfb() {
    for (const char* tool : {"Xvfb", "xdotool", "import"}) {
      ASSERT_TRUE(program_on_path(tool))
          << tool << " is missing: install xvfb, xdotool and imagemagick";
    }
    std::string error;
    ASSERT_TRUE(xvfb_start(SCREEN_W, SCREEN_H, XVFB_PATTERN_ROOT, PATIENCE, &server_, &error))
        << error;
  }

  // Starts the installed program in the unrelated folder, its stderr kept in a file.
  void start_game(const std::vector<const char*>& options) {
    game_ = fork();
    ASSERT_GE(game_, 0);
    if (game_ == 0) {
      set_game_leak_check();
      int err = open((root_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (chdir(elsewhere_.c_str()) != 0 || err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(126);
      std::vector<const char*> argv{game_path_.c_str()};
      argv.insert(argv.end(), options.begin(), options.end());
      argv.push_back(nullptr);
      execv(game_path_.c_str(), const_cast<char* const*>(argv.data()));
      _exit(127);
    }
  }

  void poll_game() {
    if (game_ > 0 && waitpid(game_, &status_, WNOHANG) == game_) game_ = -1;
  }

  // Takes screenshots until the frame shown at (left, top), each pixel scale x scale, passes the
  // check; the last complaint.
  std::string wait_for_frame(int left, int top, int scale,
                             const std::function<std::string(const Image&)>& check) {
    return screenshot_wait(
        PATIENCE, [&] { poll_game(); },
        [&](const Screenshot& shot) -> std::string {
          if (game_ < 0) return "the game has ended";
          Image frame = frame_of(shot, left, top, scale);
          if (frame.width == 0)
            return "the screen is " + std::to_string(shot.width) + "x" +
                   std::to_string(shot.height);
          return check(frame);
        });
  }

  // The title's lower part is the picture itself: the heroes stand above it at Play.
  std::string title_at_play(const Image& frame) const {
    return backdrop_share(frame, menu_, 0, 280, 640, 200) < BACKDROP_MATCH
               ? "the title picture is not shown"
               : "";
  }

  fs::path root_, elsewhere_, game_path_, data_;
  Image menu_;
  pid_t server_ = -1, game_ = -1;
  int status_ = 0;
};

TEST_F(InstalledGame, StartedFromElsewhereItShowsTheTitleAndEnterOnQuitExitsWithZero) {
  menu_ = read_bmp((data_ / "images" / "menu.bmp").string());
  ASSERT_EQ(menu_.width, 640) << "the installed data has no title picture";
  start_xvfb();
  start_game({});
  ASSERT_EQ(wait_for_frame(0, 0, 2, [&](const Image& f) { return title_at_play(f); }), "");
  run("xdotool mousemove 640 480 key Down");
  // At Quit the heroes have left the top of the title, which shows the bare picture there.
  ASSERT_EQ(wait_for_frame(0, 0, 2,
                           [&](const Image& f) -> std::string {
                             return backdrop_share(f, menu_, 0, 0, 640, 150) < BACKDROP_MATCH
                                        ? "the heroes are not at Quit"
                                        : "";
                           }),
            "");
  run("xdotool key Return");
  for (auto deadline = Clock::now() + PATIENCE; game_ > 0 && Clock::now() < deadline;) {
    poll_game();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(game_, -1) << "the game still runs after Enter on Quit";
  ASSERT_TRUE(WIFEXITED(status_));
  EXPECT_EQ(WEXITSTATUS(status_), 0);
  // Every file the game could not use would be named, with its folder, on stderr.
  const std::string err = read_text(root_ / "stderr.txt");
  EXPECT_EQ(err.find(MW_DATA_DIR), std::string::npos) << err;
  EXPECT_EQ(err.find("no images folder"), std::string::npos) << err;
}

// Without a window manager the window stays where it is put: in the middle of the screen.
TEST_F(InstalledGame, TheWindowOptionShowsTheFrameUnscaledInA640x480Window) {
  menu_ = read_bmp((data_ / "images" / "menu.bmp").string());
  ASSERT_EQ(menu_.width, 640);
  start_xvfb();
  start_game({"--window"});
  EXPECT_EQ(wait_for_frame((SCREEN_W - 640) / 2, (SCREEN_H - 480) / 2, 1,
                           [&](const Image& f) { return title_at_play(f); }),
            "");
}

// A dock groups the running game with its menu entry by the window's class, and shows the icon
// the game gives its window; the entry also offers play in a window.
TEST_F(InstalledGame, TheDesktopKnowsTheWindowByItsClassAndIcon) {
  ASSERT_TRUE(program_on_path("xprop")) << "xprop is missing: install x11-utils";
  ASSERT_TRUE(program_on_path("desktop-file-validate"))
      << "desktop-file-validate is missing: install desktop-file-utils";
  const fs::path entry =
      root_ / ("dest" + std::string(PREFIX)) / "share/applications/marlo-and-wren.desktop";
  const std::string text = read_text(entry);
  ASSERT_FALSE(text.empty()) << entry;
  EXPECT_EQ(run("desktop-file-validate '" + entry.string() + "' 2>&1"), "");
  EXPECT_NE(text.find("\nStartupWMClass=MANDW_CLASS\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nActions=window;\n"), std::string::npos) << text;
  EXPECT_NE(text.find("[Desktop Action window]\nName=Play in a window\n"
                      "Exec=marlo-and-wren --window\n"),
            std::string::npos)
      << text;

  menu_ = read_bmp((data_ / "images" / "menu.bmp").string());
  ASSERT_EQ(menu_.width, 640);
  start_xvfb();
  start_game({"--window"});
  ASSERT_EQ(wait_for_frame((SCREEN_W - 640) / 2, (SCREEN_H - 480) / 2, 1,
                           [&](const Image& f) { return title_at_play(f); }),
            "");
  const std::string window = run("xdotool search --class MANDW_CLASS | head -n 1");
  ASSERT_FALSE(window.empty());
  const std::string id = window.substr(0, window.find('\n'));
  EXPECT_EQ(run("xprop -id " + id + " WM_CLASS"),
            "WM_CLASS(STRING) = \"MANDW_CLASS\", \"MANDW_CLASS\"\n");
  const std::string icon = run("xprop -id " + id + " _NET_WM_ICON");
  EXPECT_EQ(icon.rfind("_NET_WM_ICON(CARDINAL) = \tIcon (64 x 64):", 0), 0u) << icon.substr(0, 80);
  EXPECT_EQ(read_text(root_ / "stderr.txt").find("icon"), std::string::npos);
}

struct CommandLineCase {
  const char* arguments;
  int code;
  std::string out;
  std::string err_start;  // stderr begins with this (and is empty when this is)
};

TEST_F(InstalledGame, TheCommandLineGivesItsOutputsAndExitCodes) {
  const std::string usage_start = "Usage: marlo-and-wren [OPTION]...\n";
  const std::string help = run("'" + game_path_.string() + "' --help");
  ASSERT_EQ(help.rfind(usage_start, 0), 0u) << help;
  for (const char* option : {"--window", "--help", "--version"})
    EXPECT_NE(help.find(option), std::string::npos) << help;
  const CommandLineCase cases[] = {
      {"--help", 0, help, ""},
      {"--version", 0, std::string("marlo-and-wren ") + MW_VERSION + "\n", ""},
      {"--bogus", 2, "", "marlo-and-wren: unknown option '--bogus'\n" + help},
      {"--window extra", 2, "", "marlo-and-wren: unexpected argument 'extra'\n" + help},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.arguments);
    const fs::path out = root_ / "out.txt", err = root_ / "err.txt";
    const std::string code =
        run("cd '" + elsewhere_.string() + "' && '" + game_path_.string() + "' " + c.arguments +
            " >'" + out.string() + "' 2>'" + err.string() + "'; echo $?");
    EXPECT_EQ(code, std::to_string(c.code) + "\n");
    EXPECT_EQ(read_text(out), c.out);
    if (c.err_start.empty()) {
      EXPECT_EQ(read_text(err), "");
    } else {
      EXPECT_EQ(read_text(err).rfind(c.err_start, 0), 0u) << read_text(err);
    }
  }
}

// Copies of the program, started with no display: the asset folder is chosen before the window,
// so the one line about the display is all a program that found its files says; one that found
// no pictures stops there, naming the folders it looked in.
TEST_F(InstalledGame, AProgramUsesTheFilesBesideItFirstAndElseNamesTheFoldersItLookedIn) {
  const fs::path alone = root_ / "alone", copy = root_ / "copy";
  fs::create_directories(alone);
  fs::copy_file(game_path_, alone / "marlo-and-wren");
  fs::create_directories(copy);
  fs::copy_file(game_path_, copy / "marlo-and-wren");
  fs::copy(data_, copy, fs::copy_options::recursive);
  struct Case {
    fs::path program;
    std::string says;  // empty: the display's line alone
  } cases[] = {
      {game_path_, ""},
      {copy / "marlo-and-wren", ""},
      {alone / "marlo-and-wren",
       "marlo-and-wren: the game's pictures are missing: there is no images folder in " +
           alone.string() + "/ nor in " + alone.string() + "/../share/games/marlo-and-wren/\n"},
  };
  std::string leak_check;
  for (const std::string& setting : game_leak_check_settings()) leak_check += "'" + setting + "' ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const fs::path err = root_ / "err.txt";
    const std::string code = run("cd '" + elsewhere_.string() +
                                 "' && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "
                                 "XDG_RUNTIME_DIR='" +
                                 root_.string() + "' " + leak_check + "'" + c.program.string() +
                                 "' 2>'" + err.string() + "'; echo $?");
    EXPECT_EQ(code, "1\n");
    std::string said = read_text(err);
    if (c.says.empty()) {
      const size_t display_line = said.find("marlo-and-wren: no display");
      ASSERT_NE(display_line, std::string::npos) << said;
      said.erase(display_line, said.find('\n', display_line) + 1 - display_line);
    }
    EXPECT_EQ(said, c.says);
  }
}
}  // namespace
