// The real binary replaying in a bare X server while real key presses (xdotool) reach its window:
// they change nothing, and Escape stops the replay. The first 300 frames of the walkthrough (a
// lost Level 1, the title, a pause, F11, Level 1 won) make a short demo for the keys.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/demo/demo_file.h"
#include "x_session.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto PATIENCE = std::chrono::seconds(600);  // for a loaded machine; success comes early
constexpr uint32_t SHORT_FRAMES = 300;
const std::string WALKTHROUGH = MW_DEMO_DIR "/walkthrough.demo";

std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The walkthrough's first frames, closed by an end record.
bool write_short_demo(const std::string& path) {
  const std::string demo = read_text(WALKTHROUGH);
  FILE* in = fmemopen(const_cast<char*>(demo.data()), demo.size(), "rb");
  DemoReader reader{in, 0, {}};
  DemoHeader header;
  static DemoFrame frame;
  bool read = demo_read_header(&reader, &header) == DEMO_READ_OK;
  while (read && reader.frames < SHORT_FRAMES)
    read = demo_read_frame(&reader, &frame) == DEMO_READ_OK;
  const long size = std::ftell(in);
  std::fclose(in);
  FILE* out = std::fopen(path.c_str(), "wb");
  const bool written = read && std::fwrite(demo.data(), 1, size_t(size), out) == size_t(size) &&
                       demo_write_end(out, SHORT_FRAMES);
  return std::fclose(out) == 0 && written;
}

class DemoInXvfb : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "xdotool"}) {
      ASSERT_TRUE(program_on_path(tool)) << tool << " is missing: install xvfb and xdotool";
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "demo-e2e-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    short_ = dir_ + "/short.demo";
    ASSERT_TRUE(write_short_demo(short_));
    std::string error;
    ASSERT_TRUE(xvfb_start(640, 480, XVFB_BLACK_ROOT, PATIENCE, &server_, &error)) << error;
  }

  void TearDown() override {
    process_stop(&game_, SIGKILL);
    process_stop(&server_, SIGTERM);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // The demo replayed, in the X server or with SDL's dummy video driver.
  void start_replay(const std::string& demo, bool fast, bool in_x = true) {
    game_ = fork();
    ASSERT_GE(game_, 0);
    if (game_ == 0) {
      set_game_leak_check();
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      if (!in_x) setenv("SDL_VIDEODRIVER", "dummy", 1);
      dup2(open((dir_ + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      dup2(open((dir_ + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      std::vector<const char*> argv = {MW_GAME_BINARY, "--window", "--replay", demo.c_str()};
      if (fast) argv.push_back("--replay-fast");
      argv.push_back(nullptr);
      execv(MW_GAME_BINARY, const_cast<char* const*>(argv.data()));
      _exit(127);
    }
  }

  bool window_shown() { return !run("xdotool search --onlyvisible --class MANDW_CLASS").empty(); }

  // Whether the game ended within patience, doing `meanwhile` until then; its exit code in code_.
  bool ended(const std::function<void()>& meanwhile) {
    for (const auto until = Clock::now() + PATIENCE; Clock::now() < until;) {
      int status = 0;
      if (waitpid(game_, &status, WNOHANG) == game_) {
        game_ = -1;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return true;
      }
      meanwhile();
      std::this_thread::sleep_for(
          std::chrono::milliseconds(20));  // a poll, not a wait for anything
    }
    return false;
  }

  std::string dir_, short_;
  pid_t server_ = -1, game_ = -1;
  int code_ = -1;
};
}  // namespace

TEST_F(DemoInXvfb, KeysPressedDuringAReplayChangeNothing) {
  start_replay(short_, true, false);
  ASSERT_TRUE(ended([] {})) << "the replay without a display did not end";
  const std::string untouched = read_text(dir_ + "/out");
  ASSERT_EQ(untouched.rfind("replayed 300 frames;", 0), 0u)
      << untouched << read_text(dir_ + "/err");

  start_replay(short_, true);
  bool pressed = false;
  // Once a second, and until the replay's line is out: the pump takes one message a frame, so
  // keys sent without pause would queue up faster than a loaded machine runs frames; after the
  // line the keys are the game's, and a flood of them would hold back the quit request.
  auto last_press = Clock::now() - std::chrono::seconds(1);
  ASSERT_TRUE(ended([&] {
    if (Clock::now() - last_press < std::chrono::seconds(1) || !window_shown() ||
        !read_text(dir_ + "/out").empty())
      return;
    // The keys of every screen: on the title, in play, on the win pictures, pause and F11.
    run("xdotool mousemove 320 240 key Down Return Up Left F11 p F2 space Right");
    last_press = Clock::now();
    pressed = true;
  })) << "the replay did not end";
  EXPECT_TRUE(pressed) << "no key reached the window while it showed";
  EXPECT_EQ(code_, 0) << read_text(dir_ + "/err");
  EXPECT_EQ(read_text(dir_ + "/out"), untouched);
}

TEST_F(DemoInXvfb, EscapeStopsAReplay) {
  start_replay(WALKTHROUGH, false);  // at the recorded pace: 42 s, far longer than sending a key
  // Again until the replay says it stopped, as a press sent while the window is still being set
  // up may be lost; then no more, as above.
  auto last = Clock::now() - std::chrono::seconds(1);
  ASSERT_TRUE(ended([&] {
    if (Clock::now() - last < std::chrono::milliseconds(300) || !window_shown()) return;
    if (read_text(dir_ + "/err").find("stopped") != std::string::npos) return;
    run("xdotool mousemove 320 240 key Escape");
    last = Clock::now();
  })) << "Escape did not stop the replay";
  EXPECT_EQ(code_, 0);
  EXPECT_EQ(read_text(dir_ + "/err"), "marlo-and-wren: stopped by Escape\n");
  const std::string out = read_text(dir_ + "/out");
  ASSERT_EQ(out.rfind("replayed ", 0), 0u) << out;
  const unsigned long frames = std::strtoul(out.c_str() + 9, nullptr, 10);
  const unsigned long all =
      std::strtoul(read_text(MW_DEMO_DIR "/walkthrough.sum").c_str(), nullptr, 10);
  EXPECT_LT(frames, all) << out;
}

// The window manager's close request stops a replay at the recorded pace, and the line says so.
TEST_F(DemoInXvfb, ACloseRequestStopsAReplay) {
  XWatch* watch = x_watch_open();
  ASSERT_NE(watch, nullptr);
  start_replay(WALKTHROUGH, false);
  const unsigned long window = x_watch_mapped_window(watch, PATIENCE);
  ASSERT_NE(window, 0u) << "no window appeared";
  EXPECT_TRUE(x_watch_send_close(watch, window));
  x_watch_close(watch);
  ASSERT_TRUE(ended([] {})) << "the close request did not stop the replay";
  EXPECT_EQ(code_, 0);
  EXPECT_EQ(read_text(dir_ + "/err"), "marlo-and-wren: stopped: the window was closed\n");
  EXPECT_EQ(read_text(dir_ + "/out").rfind("replayed ", 0), 0u) << read_text(dir_ + "/out");
}
