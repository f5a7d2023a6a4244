// The real platform layer in a bare X server (Xvfb, no window manager): a known 640x480 frame must
// fill the screen scaled and centred, with black bars on the long sides; the window carries its
// title and class; F11 gives a 640x480 window showing the frame pixel for pixel, and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/surface.h"

// The X libraries SDL loads, and unloads again at exit, keep memory that LeakSanitizer can no
// longer attribute to them. This program checks the picture; the platform tests on SDL's dummy
// driver check our own memory.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {
constexpr int FRAME_W = 640, FRAME_H = 480;
constexpr const char* TITLE = "Marlo and Wren";
constexpr auto PATIENCE = std::chrono::seconds(30);  // for a slow machine; success comes early

struct Rgb {
  int r, g, b;
};
constexpr Rgb BLACK{0, 0, 0}, RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255}, WHITE{255, 255, 255},
    GREY{132, 130, 132};

// The frame: its outer ring coloured by quadrant, grey inside.
Rgb frame_colour(int x, int y) {
  bool ring = x == 0 || y == 0 || x == FRAME_W - 1 || y == FRAME_H - 1;
  if (!ring) return GREY;
  bool right = x >= FRAME_W / 2, bottom = y >= FRAME_H / 2;
  return bottom ? (right ? WHITE : BLUE) : (right ? GREEN : RED);
}

uint16_t to_565(Rgb c) { return uint16_t(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3)); }

bool program_on_path(const char* name) {
  std::string path = getenv("PATH") ? getenv("PATH") : "";
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

std::string run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  Rgb at(int x, int y) const {
    const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
    return Rgb{p[0], p[1], p[2]};
  }
};

// The root window as a binary PPM, through ImageMagick.
bool take_screenshot(Screenshot* shot) {
  std::string ppm = run("import -silent -window root -depth 8 ppm:- 2>/dev/null");
  int max = 0, consumed = 0;
  if (sscanf(ppm.c_str(), "P6 %d %d %d%n", &shot->width, &shot->height, &max, &consumed) != 3 ||
      max != 255)
    return false;
  size_t size = size_t(shot->width) * shot->height * 3;
  if (ppm.size() < size_t(consumed) + 1 + size) return false;
  shot->rgb.assign(ppm.end() - long(size), ppm.end());
  return true;
}

bool near(Rgb a, Rgb b) {
  constexpr int TOLERANCE = 8;
  return std::abs(a.r - b.r) <= TOLERANCE && std::abs(a.g - b.g) <= TOLERANCE &&
         std::abs(a.b - b.b) <= TOLERANCE;
}

// Where the frame should be: the largest size with its aspect that fits, centred.
struct Placement {
  double x0, y0, scale;
};

Placement letterbox(int screen_w, int screen_h) {
  double scale = std::min(double(screen_w) / FRAME_W, double(screen_h) / FRAME_H);
  return Placement{(screen_w - FRAME_W * scale) / 2, (screen_h - FRAME_H * scale) / 2, scale};
}

// Frame pixels whose colours pin down placement and scale: the four corners, the pixels just
// inside them, and the middle of every edge.
const int probe_points[][2] = {{0, 0},     {639, 0},   {0, 479},   {639, 479}, {1, 1},
                               {638, 1},   {1, 478},   {638, 478}, {320, 0},  {320, 479},
                               {0, 240},   {639, 240}, {320, 240}};

// Empty when the screenshot shows the frame at p; else what is wrong.
std::string check_frame(const Screenshot& shot, Placement p) {
  for (const auto& point : probe_points) {
    int fx = point[0], fy = point[1];
    int sx = int(p.x0 + (fx + 0.5) * p.scale), sy = int(p.y0 + (fy + 0.5) * p.scale);
    Rgb want = frame_colour(fx, fy), got = shot.at(sx, sy);
    if (!near(got, want))
      return "frame pixel (" + std::to_string(fx) + ", " + std::to_string(fy) + ") at screen (" +
             std::to_string(sx) + ", " + std::to_string(sy) + ") is " + std::to_string(got.r) + "," +
             std::to_string(got.g) + "," + std::to_string(got.b);
  }
  // Everything outside the frame is black.
  int left = int(p.x0 + 0.5), top = int(p.y0 + 0.5);
  int right = int(p.x0 + FRAME_W * p.scale + 0.5), bottom = int(p.y0 + FRAME_H * p.scale + 0.5);
  for (int y = 0; y < shot.height; y += 3)
    for (int x = 0; x < shot.width; x += 3) {
      bool outside = x < left - 1 || x > right || y < top - 1 || y > bottom;
      if (outside && !near(shot.at(x, y), BLACK))
        return "screen (" + std::to_string(x) + ", " + std::to_string(y) + ") outside the frame is not black";
    }
  return "";
}

struct Geometry {
  int x = -1, y = -1, width = -1, height = -1;
};

Geometry window_geometry() {
  std::string info = run(std::string("xwininfo -name '") + TITLE + "' 2>/dev/null");
  Geometry g;
  auto field = [&](const char* label, int* out) {
    size_t at = info.find(label);
    if (at != std::string::npos) *out = atoi(info.c_str() + at + strlen(label));
  };
  field("Absolute upper-left X:", &g.x);
  field("Absolute upper-left Y:", &g.y);
  field("Width:", &g.width);
  field("Height:", &g.height);
  return g;
}

struct Screen {
  int width, height;
  const char* renderer;  // SDL's choice when empty
};

class BareXServer : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_on_path("Xvfb")) << "Xvfb is missing: install the xvfb package";
    for (const char* tool : {"import", "xprop", "xwininfo", "xdotool"})
      ASSERT_TRUE(program_on_path(tool)) << tool << " is missing (imagemagick, x11-utils, xdotool)";
    const int w = GetParam().width, h = GetParam().height;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]), screen = std::to_string(w) + "x" + std::to_string(h) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-br",
             "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    char c;
    while (poll(&pfd, 1, int(std::chrono::milliseconds(PATIENCE).count())) > 0 && read(fds[0], &c, 1) == 1 &&
           c != '\n')
      number += c;
    close(fds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (GetParam().renderer[0] != '\0')
      setenv("SDL_RENDER_DRIVER", GetParam().renderer, 1);
    else
      unsetenv("SDL_RENDER_DRIVER");
  }
  void TearDown() override {
    platform_shutdown();
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
  }

  // Shows the frame and takes messages until the screenshot passes check (or patience ends);
  // returns the last complaint, empty on success.
  template <typename Check>
  std::string show_until(Check check) {
    std::string complaint = "no screenshot";
    auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    while (std::chrono::steady_clock::now() < deadline) {
      screen_present(&frame);
      take_messages();
      Screenshot shot;
      if (take_screenshot(&shot)) {
        complaint = check(shot);
        if (complaint.empty()) return complaint;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return complaint;
  }

  void take_messages() {
    Message m;
    while (platform_peek_message(&m)) taken.push_back(m);
  }

  bool took_key_down(int32_t vk) {
    return std::any_of(taken.begin(), taken.end(), [vk](const Message& m) {
      return m.message == WM_KEYDOWN && m.wparam == uint32_t(vk);
    });
  }

  pid_t server = -1;
  std::vector<uint16_t> pixels = std::vector<uint16_t>(FRAME_W * FRAME_H);
  Surface frame{FRAME_W, FRAME_H, FRAME_W * 2, pixels.data(), false, 0, nullptr, false};
  std::vector<Message> taken;
};

TEST_P(BareXServer, FrameIsScaledAndCentredAndF11GivesAWindow) {
  const int w = GetParam().width, h = GetParam().height;
  for (int y = 0; y < FRAME_H; ++y)
    for (int x = 0; x < FRAME_W; ++x) pixels[size_t(y) * FRAME_W + x] = to_565(frame_colour(x, y));

  ASSERT_TRUE(platform_init(PLATFORM_REAL));
  ASSERT_NE(platform_create_window("MANDW_CLASS", TITLE, FRAME_W, FRAME_H, nullptr), nullptr)
      << platform_error();
  ASSERT_TRUE(screen_open(FRAME_W, FRAME_H, false)) << platform_error();

  Placement full = letterbox(w, h);
  EXPECT_EQ(show_until([&](const Screenshot& s) {
              if (s.width != w || s.height != h) return std::string("screenshot of the wrong size");
              return check_frame(s, full);
            }),
            "");

  std::string props = run(std::string("xprop -name '") + TITLE + "' WM_CLASS _NET_WM_NAME");
  EXPECT_NE(props.find("WM_CLASS(STRING) = \"MANDW_CLASS\", \"MANDW_CLASS\""), std::string::npos) << props;
  EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"Marlo and Wren\""), std::string::npos) << props;

  run("xdotool mousemove " + std::to_string(w / 2) + " " + std::to_string(h / 2) + " key F11");
  Geometry g;
  EXPECT_EQ(show_until([&](const Screenshot& s) {
              g = window_geometry();
              if (g.width != FRAME_W || g.height != FRAME_H)
                return "window is " + std::to_string(g.width) + "x" + std::to_string(g.height);
              return check_frame(s, Placement{double(g.x), double(g.y), 1.0});
            }),
            "");
  EXPECT_TRUE(took_key_down(VK_F11)) << "F11 must still reach the game";

  run("xdotool mousemove " + std::to_string(g.x + FRAME_W / 2) + " " + std::to_string(g.y + FRAME_H / 2) +
      " key F11");
  EXPECT_EQ(show_until([&](const Screenshot& s) {
              Geometry back = window_geometry();
              if (back.width != w || back.height != h) return std::string("window is not full screen again");
              return check_frame(s, full);
            }),
            "");
}

// Bars above and below (a squarer screen), then bars left and right (a wider one); and SDL's
// software renderer, which takes the frame converted to the window's format.
INSTANTIATE_TEST_SUITE_P(Screens, BareXServer,
                         ::testing::Values(Screen{1280, 1024, ""}, Screen{1600, 900, ""},
                                           Screen{1600, 900, "software"}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                  (info.param.renderer[0] ? std::string("_") + info.param.renderer : "");
                         });
}  // namespace
