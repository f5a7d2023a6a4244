// The real platform layer in a bare X server (Xvfb, no window manager): a known 640x480 frame must
// fill the screen scaled and centred, with black bars on the long sides; the window carries its
// title and class; F11, and Alt+Enter, give a 640x480 window showing the frame pixel for pixel,
// and back, and nothing else.
#include <SDL.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input/keys.h"
#include "platform/input/messages.h"
#include "platform/os/os.h"
#include "platform/platform.h"
#include "platform/surfaces/surface.h"
#include "platform/video/display_path.h"
#include "platform/video/scale.h"
#include "platform/video/screen.h"
#include "platform/video/window.h"
#include "x_session.h"

namespace {
constexpr int FRAME_W = 640, FRAME_H = 480;
constexpr const char* TITLE = "Marlo and Wren";
// Only a failing run waits this long: each wait ends as soon as the screen shows what it waits
// for. A loaded machine (twice as many busy processes as cores) has needed over 30 s to start.
constexpr auto PATIENCE = std::chrono::seconds(120);

struct Rgb {
  int r, g, b;
};
constexpr Rgb BLACK{0, 0, 0}, RED{255, 0, 0}, GREEN{0, 255, 0}, BLUE{0, 0, 255},
    WHITE{255, 255, 255}, GREY{132, 130, 132};

// The frame: its outer ring coloured by quadrant, grey inside.
Rgb frame_colour(int x, int y) {
  bool ring = x == 0 || y == 0 || x == FRAME_W - 1 || y == FRAME_H - 1;
  if (!ring) return GREY;
  bool right = x >= FRAME_W / 2, bottom = y >= FRAME_H / 2;
  return bottom ? (right ? WHITE : BLUE) : (right ? GREEN : RED);
}

Rgb pixel(const Screenshot& shot, int x, int y) {
  const uint8_t* p = shot.at(x, y);
  return Rgb{p[0], p[1], p[2]};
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
const int probe_points[][2] = {{0, 0},   {639, 0},   {0, 479},   {639, 479}, {1, 1},
                               {638, 1}, {1, 478},   {638, 478}, {320, 0},   {320, 479},
                               {0, 240}, {639, 240}, {320, 240}};

// Empty when the screenshot shows the frame of these colours at p; else what is wrong.
std::string check_frame(const Screenshot& shot, Placement p,
                        Rgb (*colour_of)(int x, int y) = frame_colour) {
  for (const auto& point : probe_points) {
    int fx = point[0], fy = point[1];
    int sx = int(p.x0 + (fx + 0.5) * p.scale), sy = int(p.y0 + (fy + 0.5) * p.scale);
    Rgb want = colour_of(fx, fy), got = pixel(shot, sx, sy);
    if (!near(got, want))
      return "frame pixel (" + std::to_string(fx) + ", " + std::to_string(fy) + ") at screen (" +
             std::to_string(sx) + ", " + std::to_string(sy) + ") is " + std::to_string(got.r) +
             "," + std::to_string(got.g) + "," + std::to_string(got.b);
  }
  // Everything outside the frame is black.
  int left = int(std::lround(p.x0)), top = int(std::lround(p.y0));
  int right = int(std::lround(p.x0 + FRAME_W * p.scale)),
      bottom = int(std::lround(p.y0 + FRAME_H * p.scale));
  for (int y = 0; y < shot.height; y += 3)
    for (int x = 0; x < shot.width; x += 3) {
      bool outside = x < left - 1 || x > right || y < top - 1 || y > bottom;
      if (outside && !near(pixel(shot, x, y), BLACK))
        return "screen (" + std::to_string(x) + ", " + std::to_string(y) +
               ") outside the frame is not black";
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
  const char* path;      // the display path forced
  const char* renderer;  // SDL's choice when empty
};

void PrintTo(const Screen& s, std::ostream* os) {
  *os << s.width << "x" << s.height << " " << s.path << (s.renderer[0] ? " " : "") << s.renderer;
}

void use_renderer(const char* renderer) {
  if (renderer[0] != '\0')
    setenv("SDL_RENDER_DRIVER", renderer, 1);
  else
    unsetenv("SDL_RENDER_DRIVER");
}

class BareXServer : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_on_path("Xvfb")) << "Xvfb is missing: install the xvfb package";
    for (const char* tool : {"import", "xprop", "xwininfo", "xdotool"})
      ASSERT_TRUE(program_on_path(tool)) << tool << " is missing (imagemagick, x11-utils, xdotool)";
    std::string error;
    ASSERT_TRUE(
        xvfb_start(GetParam().width, GetParam().height, XVFB_BLACK_ROOT, PATIENCE, &server, &error))
        << error;
    setenv(DISPLAY_PATH_VARIABLE, GetParam().path, 1);
    use_renderer(GetParam().renderer);
  }
  void TearDown() override {
    platform_shutdown();
    process_stop(&server, SIGTERM);
  }

  // Shows the frame and takes messages until the screenshot passes check (or patience ends);
  // returns the last complaint, empty on success.
  std::string show_until(const std::function<std::string(const Screenshot&)>& check) {
    return screenshot_wait(
        PATIENCE,
        [&] {
          screen_present(&frame);
          take_messages();
        },
        check);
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

void paint_quadrant_ring(std::vector<uint16_t>* pixels) {
  for (int y = 0; y < FRAME_H; ++y)
    for (int x = 0; x < FRAME_W; ++x) {
      Rgb c = frame_colour(x, y);
      (*pixels)[size_t(y) * FRAME_W + x] = pack_565(c.r, c.g, c.b);
    }
}

TEST_P(BareXServer, FrameIsScaledAndCentredAndF11OrAltEnterGivesAWindow) {
  const int w = GetParam().width, h = GetParam().height;
  paint_quadrant_ring(&pixels);

  ASSERT_TRUE(platform_init(PLATFORM_REAL));
  ASSERT_NE(platform_create_window("MANDW_CLASS", TITLE, FRAME_W, FRAME_H, nullptr), nullptr)
      << platform_error();
  ASSERT_TRUE(screen_open(FRAME_W, FRAME_H)) << platform_error();

  Placement full = letterbox(w, h);
  EXPECT_EQ(show_until([&](const Screenshot& s) {
              if (s.width != w || s.height != h) return std::string("screenshot of the wrong size");
              return check_frame(s, full);
            }),
            "");
  // One pixel changed, at a corner and in the middle, alone of the whole frame: each reaches the
  // screen though nothing else is sent again.
  for (auto point : {std::pair{639, 479}, std::pair{320, 240}}) {
    const int x = point.first, y = point.second;
    pixels[size_t(y) * FRAME_W + size_t(x)] = pack_565(GREEN.r, GREEN.g, GREEN.b);
    const int sx = int(full.x0 + (x + 0.5) * full.scale),
              sy = int(full.y0 + (y + 0.5) * full.scale);
    EXPECT_EQ(show_until([&](const Screenshot& s) {
                return near(pixel(s, sx, sy), GREEN)
                           ? std::string()
                           : "the changed pixel " + std::to_string(x) + ", " + std::to_string(y) +
                                 " is not shown";
              }),
              "");
    Rgb was = frame_colour(x, y);
    pixels[size_t(y) * FRAME_W + size_t(x)] =
        pack_565(uint8_t(was.r), uint8_t(was.g), uint8_t(was.b));
  }
  // Once the window has settled, a still frame hands nothing over, on either path.
  EXPECT_EQ(show_until([&](const Screenshot&) {
              return screen_last_sent().empty() ? std::string() : "a still frame was sent";
            }),
            "");

  std::string props = run(std::string("xprop -name '") + TITLE + "' WM_CLASS _NET_WM_NAME");
  EXPECT_NE(props.find("WM_CLASS(STRING) = \"MANDW_CLASS\", \"MANDW_CLASS\""), std::string::npos)
      << props;
  EXPECT_NE(props.find("_NET_WM_NAME(UTF8_STRING) = \"Marlo and Wren\""), std::string::npos)
      << props;

  // F11, and Alt+Enter as on every desktop, each to the window and back; the game hears of neither.
  struct Switch {
    std::string keys;
    int32_t vk;
  };
  for (const Switch& key : {Switch{"F11", VK_F11}, Switch{"alt+Return", VK_RETURN},
                            Switch{"alt+KP_Enter", VK_RETURN}}) {
    SCOPED_TRACE(key.keys);
    run("xdotool mousemove " + std::to_string(w / 2) + " " + std::to_string(h / 2) + " key " +
        key.keys);
    Geometry g;
    EXPECT_EQ(show_until([&](const Screenshot& s) {
                g = window_geometry();
                if (g.width != FRAME_W || g.height != FRAME_H)
                  return "window is " + std::to_string(g.width) + "x" + std::to_string(g.height);
                return check_frame(s, Placement{double(g.x), double(g.y), 1.0});
              }),
              "");
    EXPECT_FALSE(took_key_down(key.vk)) << "the key is the window's: the game must not hear of it";

    run("xdotool mousemove " + std::to_string(g.x + FRAME_W / 2) + " " +
        std::to_string(g.y + FRAME_H / 2) + " key " + key.keys);
    EXPECT_EQ(show_until([&](const Screenshot& s) {
                Geometry back = window_geometry();
                if (back.width != w || back.height != h)
                  return std::string("window is not full screen again");
                return check_frame(s, full);
              }),
              "");
  }
}

// Bars above and below (a squarer screen), then bars left and right (a wider one), on both paths;
// and SDL's software renderer, which takes the frame converted to the window's format.
INSTANTIATE_TEST_SUITE_P(
    Screens, BareXServer,
    ::testing::Values(Screen{1280, 1024, "surface", ""}, Screen{1600, 900, "surface", ""},
                      Screen{1280, 1024, "opengl", ""}, Screen{1600, 900, "opengl", ""},
                      Screen{1600, 900, "opengl", "software"}),
    [](const auto& info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
             info.param.path +
             (info.param.renderer[0] ? std::string("_") + info.param.renderer : "");
    });

// A frame whose every pixel differs from its neighbours, so that a pixel sampled one off shows.
Rgb fine_colour(int x, int y) {
  auto expand = [](int v, int bits) {
    return (v << (8 - bits)) | (v >> (2 * bits - 8));
  };  // as 5.6.5 shows
  return Rgb{expand(x % 32, 5), expand(y % 64, 6), expand((x / 32 + y / 64 * 5) % 32, 5)};
}

void paint_fine_pattern(std::vector<uint16_t>* pixels) {
  for (int y = 0; y < FRAME_H; ++y)
    for (int x = 0; x < FRAME_W; ++x) {
      Rgb c = fine_colour(x, y);
      (*pixels)[size_t(y) * FRAME_W + x] = pack_565(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b));
    }
}

// The screen as the display path shows the frame, once it shows it placed right.
std::string screen_on_path(const char* path, int w, int h, const Surface& frame, Screenshot* shot) {
  setenv(DISPLAY_PATH_VARIABLE, path, 1);
  if (!platform_init(PLATFORM_REAL)) return platform_error();
  std::string wrong;
  if (platform_create_window("MANDW_CLASS", TITLE, FRAME_W, FRAME_H, nullptr) == nullptr ||
      !screen_open(FRAME_W, FRAME_H))
    wrong = platform_error();
  if (wrong.empty() &&
      window_display_path() !=
          (strcmp(path, "opengl") == 0 ? DISPLAY_PATH_OPENGL : DISPLAY_PATH_SURFACE))
    wrong = std::string("the path is not ") + path;
  if (wrong.empty())
    wrong = screenshot_wait(
        PATIENCE, [&] { screen_present(&frame); },
        [&](const Screenshot& s) {
          *shot = s;
          if (s.width != w || s.height != h) return std::string("screenshot of the wrong size");
          return check_frame(s, letterbox(w, h), fine_colour);
        });
  platform_shutdown();
  return wrong;
}

// The surface path and the OpenGL path show the same pixels, every one of them, at an exact
// double and at a scale with bars.
TEST(BothDisplayPaths, ShowTheSamePixels) {
  ASSERT_TRUE(program_on_path("Xvfb")) << "Xvfb is missing: install the xvfb package";
  use_renderer("");
  std::vector<uint16_t> pixels(FRAME_W * FRAME_H);
  paint_fine_pattern(&pixels);
  const Surface frame{FRAME_W, FRAME_H, FRAME_W * 2, pixels.data(), false, 0, nullptr, false};
  for (auto [w, h] : {std::pair{1280, 960}, std::pair{1600, 900}}) {
    pid_t server = -1;
    std::string error;
    ASSERT_TRUE(xvfb_start(w, h, XVFB_BLACK_ROOT, PATIENCE, &server, &error)) << error;
    Screenshot surface, opengl;
    EXPECT_EQ(screen_on_path("surface", w, h, frame, &surface), "") << w << "x" << h;
    EXPECT_EQ(screen_on_path("opengl", w, h, frame, &opengl), "") << w << "x" << h;
    process_stop(&server, SIGTERM);
    ASSERT_EQ(surface.rgb.size(), opengl.rgb.size());
    size_t differ = 0, first = 0;
    for (size_t i = 0; i < surface.rgb.size(); i += 3)
      if (std::memcmp(&surface.rgb[i], &opengl.rgb[i], 3) != 0 && differ++ == 0) first = i / 3;
    EXPECT_EQ(differ, 0u) << w << "x" << h << ": first at screen (" << first % size_t(w) << ", "
                          << first / size_t(w) << ")";
  }
}

// An X server without GLX gives no OpenGL window: the forced OpenGL path falls back to the surface
// with one line on stderr, and the frame shows all the same.
TEST(BareXServerWithoutGlx, ForcedOpenGLFallsBackToTheSurfaceWithOneLine) {
  ASSERT_TRUE(program_on_path("Xvfb")) << "Xvfb is missing: install the xvfb package";
  const int w = 800, h = 600;
  pid_t server = -1;
  std::string error;
  ASSERT_TRUE(xvfb_start(w, h, XVFB_BLACK_ROOT, PATIENCE, &server, &error, XVFB_WITHOUT_GLX))
      << error;
  setenv(DISPLAY_PATH_VARIABLE, "opengl", 1);
  use_renderer("");
  std::vector<uint16_t> pixels(FRAME_W * FRAME_H);
  paint_quadrant_ring(&pixels);
  const Surface frame{FRAME_W, FRAME_H, FRAME_W * 2, pixels.data(), false, 0, nullptr, false};

  ::testing::internal::CaptureStderr();
  const bool shown = platform_init(PLATFORM_REAL) &&
                     platform_create_window("MANDW_CLASS", TITLE, FRAME_W, FRAME_H, nullptr) &&
                     screen_open(FRAME_W, FRAME_H);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(shown) << platform_error();
  EXPECT_EQ(window_display_path(), DISPLAY_PATH_SURFACE);
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("GLX"), std::string::npos) << said;
  if (shown)
    EXPECT_EQ(screenshot_wait(
                  PATIENCE, [&] { screen_present(&frame); },
                  [&](const Screenshot& s) { return check_frame(s, letterbox(w, h)); }),
              "");
  platform_shutdown();
  process_stop(&server, SIGTERM);
}

// A bare X server's OpenGL is a software rasterizer; the probe says so from a child process, and
// this process never loads OpenGL.
TEST(BareXServerOpenGL, IsASoftwareRasterizerByTheProbe) {
  ASSERT_TRUE(program_on_path("Xvfb")) << "Xvfb is missing: install the xvfb package";
  pid_t server = -1;
  std::string error;
  ASSERT_TRUE(xvfb_start(640, 480, XVFB_BLACK_ROOT, PATIENCE, &server, &error)) << error;
  ASSERT_TRUE(platform_init(PLATFORM_REAL));
  const std::string renderer = os_renderer_probe_finish(os_renderer_probe_start());
  platform_shutdown();
  process_stop(&server, SIGTERM);
  EXPECT_NE(renderer, "") << "no OpenGL renderer answered (is Mesa's libgl1-mesa-dri installed?)";
  EXPECT_EQ(display_path_for_renderer(renderer.c_str()), DISPLAY_PATH_SURFACE) << renderer;
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) EXPECT_EQ(line.find("/libGL"), std::string::npos) << line;
}
}  // namespace

namespace {
// The frame pixel under the centre of destination pixel d, nearest neighbour, and the one before
// it when the centre falls exactly on the line between two: there a GPU may take either.
std::pair<int, int> sources_of(int d, int destination_size, int source_size) {
  const int64_t num = (2 * int64_t(d) + 1) * source_size, den = 2 * int64_t(destination_size);
  const int s = int(num / den);
  return {s, num % den == 0 && s > 0 ? s - 1 : s};
}

// Empty when each pixel of the screen inside the area (a window at left, top of this size) is the
// frame's as the scale rule places it, nearest neighbour, and black around it; else the first
// that is not.
std::string check_by_rule(const Screenshot& shot, int left, int top, int w, int h, ScaleMode mode) {
  if (left < 0 || top < 0 || left + w > shot.width || top + h > shot.height)
    return "the window is not all on the screen";
  const ScreenRect r = screen_place(w, h, FRAME_W, FRAME_H, mode);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb got = pixel(shot, left + x, top + y);
      const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      if (!inside) {
        if (near(got, BLACK)) continue;
        return "screen (" + std::to_string(left + x) + ", " + std::to_string(top + y) +
               ") outside the picture is not black";
      }
      const auto [fx, fx_tie] = sources_of(x - r.x, r.w, FRAME_W);
      const auto [fy, fy_tie] = sources_of(y - r.y, r.h, FRAME_H);
      if (near(got, fine_colour(fx, fy)) || near(got, fine_colour(fx_tie, fy)) ||
          near(got, fine_colour(fx, fy_tie)) || near(got, fine_colour(fx_tie, fy_tie)))
        continue;
      return "screen (" + std::to_string(left + x) + ", " + std::to_string(top + y) + ") is " +
             std::to_string(got.r) + "," + std::to_string(got.g) + "," + std::to_string(got.b) +
             ", not frame pixel (" + std::to_string(fx) + ", " + std::to_string(fy) + ")";
    }
  }
  return "";
}

// For a look at what the tests saw: kept as PPM pictures when MW_SCREENSHOT_DIR names a folder.
void keep_screenshot(const Screenshot& shot, const std::string& name) {
  const char* folder = getenv("MW_SCREENSHOT_DIR");
  if (folder == nullptr || folder[0] == '\0') return;
  std::ofstream out(std::string(folder) + "/" + name + ".ppm", std::ios::binary);
  out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(shot.rgb.data()), std::streamsize(shot.rgb.size()));
}

struct Scaled {
  int width, height;
  const char* path;
  ScaleMode mode;
};

void PrintTo(const Scaled& s, std::ostream* os) {
  *os << s.width << "x" << s.height << " " << s.path << (s.mode == SCALE_FIT ? " fit" : " integer");
}

class ScaledScreen : public ::testing::TestWithParam<Scaled> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(program_on_path("Xvfb")) << "Xvfb is missing: install the xvfb package";
    ASSERT_TRUE(program_on_path("xdotool")) << "xdotool is missing";
    use_renderer("");
    std::string error;
    ASSERT_TRUE(
        xvfb_start(GetParam().width, GetParam().height, XVFB_BLACK_ROOT, PATIENCE, &server, &error))
        << error;
    setenv(DISPLAY_PATH_VARIABLE, GetParam().path, 1);
    paint_fine_pattern(&pixels);
    ASSERT_TRUE(platform_init(PLATFORM_REAL));
    platform_set_scale(GetParam().mode);
  }
  void TearDown() override {
    platform_shutdown();
    platform_set_scale(SCALE_FIT);
    process_stop(&server, SIGTERM);
  }
  void open(bool windowed) {
    platform_set_windowed_start(windowed);
    ASSERT_NE(platform_create_window("MANDW_CLASS", TITLE, FRAME_W, FRAME_H, nullptr), nullptr)
        << platform_error();
    ASSERT_TRUE(screen_open(FRAME_W, FRAME_H)) << platform_error();
  }
  std::string show_until(const std::function<std::string(const Screenshot&)>& check) {
    return screenshot_wait(
        PATIENCE,
        [&] {
          screen_present(&frame);
          Message m;
          while (platform_peek_message(&m)) {
          }
        },
        [&](const Screenshot& s) {
          shot = s;
          return check(s);
        });
  }
  std::string name() const;

  pid_t server = -1;
  std::vector<uint16_t> pixels = std::vector<uint16_t>(FRAME_W * FRAME_H);
  Surface frame{FRAME_W, FRAME_H, FRAME_W * 2, pixels.data(), false, 0, nullptr, false};
  Screenshot shot;
};

std::string scaled_name(const ::testing::TestParamInfo<Scaled>& info);
std::string ScaledScreen::name() const { return scaled_name({GetParam(), 0}); }

// Full screen, every pixel: the rule's place, nearest neighbour, black bars.
TEST_P(ScaledScreen, FullScreenShowsThePictureScaledByTheRule) {
  const int w = GetParam().width, h = GetParam().height;
  open(false);
  EXPECT_EQ(show_until([&](const Screenshot& s) {
              if (s.width != w || s.height != h) return std::string("screenshot of the wrong size");
              return check_by_rule(s, 0, 0, w, h, GetParam().mode);
            }),
            "");
  keep_screenshot(shot, "full_" + name());
}

// A window sized by someone else (here xdotool, as a window manager would): the picture follows
// into it by the same rule, and the window's new size is what will be remembered.
class ResizedWindow : public ScaledScreen {};

TEST_P(ResizedWindow, ShowsThePictureByTheRule) {
  open(true);
  Geometry g;
  EXPECT_EQ(show_until([&](const Screenshot&) {
              g = window_geometry();
              return g.width == FRAME_W ? "" : std::string("no 640x480 window");
            }),
            "");
  run(std::string("xdotool search --name '") + TITLE + "' windowmove 100 50 windowsize 1000 900");
  EXPECT_EQ(show_until([&](const Screenshot& s) {
              g = window_geometry();
              if (g.width != 1000 || g.height != 900)
                return "window is " + std::to_string(g.width) + "x" + std::to_string(g.height);
              return check_by_rule(s, g.x, g.y, g.width, g.height, GetParam().mode);
            }),
            "");
  const ScreenRect place = screen_place(1000, 900, FRAME_W, FRAME_H, GetParam().mode);
  if (GetParam().mode == SCALE_FIT) {
    EXPECT_EQ(place.w, 1000);
    EXPECT_EQ(place.h, 750);
    EXPECT_EQ(place.y, 75);
  }
  const WindowPlace kept = platform_window_place();
  EXPECT_EQ(kept.width, 1000);
  EXPECT_EQ(kept.height, 900);
  keep_screenshot(shot, "window_" + name());
}

// A window asked at five times 640x480 opens at the largest whole multiple the screen holds.
TEST_P(ResizedWindow, AWindowScaleIsLoweredToWhatTheScreenHolds) {
  platform_set_window_place(WindowPlace{WINDOW_CENTRED, WINDOW_CENTRED, 0, 0}, 5);
  open(true);
  EXPECT_EQ(show_until([&](const Screenshot& s) {
              const Geometry g = window_geometry();
              if (g.width != 2 * FRAME_W || g.height != 2 * FRAME_H)
                return "window is " + std::to_string(g.width) + "x" + std::to_string(g.height);
              return check_by_rule(s, g.x, g.y, g.width, g.height, GetParam().mode);
            }),
            "");
}

// A remembered window comes back at its place and size; one remembered on a display that is gone
// comes back centred, and one larger than the screen is cut to it.
TEST_P(ResizedWindow, ARememberedPlaceIsKeptWhenItIsOnTheScreen) {
  const struct {
    WindowPlace remembered;
    Geometry want;
  } cases[] = {
      {{30, 40, 1000, 750}, {30, 40, 1000, 750}},
      {{5000, 40, 800, 600}, {560, 240, 800, 600}},
      {{0, 0, 4000, 3000}, {0, 0, 1920, 1080}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(platform_init(PLATFORM_REAL));
    platform_set_scale(GetParam().mode);
    platform_set_window_place(c.remembered, 0);
    open(true);
    Geometry g;
    EXPECT_EQ(show_until([&](const Screenshot&) {
                g = window_geometry();
                return g.x == c.want.x && g.y == c.want.y && g.width == c.want.width &&
                               g.height == c.want.height
                           ? ""
                           : "window is " + std::to_string(g.width) + "x" +
                                 std::to_string(g.height) + " at " + std::to_string(g.x) + ", " +
                                 std::to_string(g.y);
              }),
              "")
        << c.remembered.x << ", " << c.remembered.y;
    platform_shutdown();
  }
}

std::string scaled_name(const ::testing::TestParamInfo<Scaled>& info) {
  std::ostringstream s;
  PrintTo(info.param, &s);
  std::string n = s.str();
  std::replace(n.begin(), n.end(), ' ', '_');
  return n;
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledScreen,
                         ::testing::Values(Scaled{1920, 1080, "surface", SCALE_FIT},
                                           Scaled{1920, 1080, "surface", SCALE_INTEGER},
                                           Scaled{1920, 1080, "opengl", SCALE_FIT},
                                           Scaled{1920, 1080, "opengl", SCALE_INTEGER},
                                           Scaled{1366, 768, "surface", SCALE_FIT},
                                           Scaled{1366, 768, "surface", SCALE_INTEGER},
                                           Scaled{1366, 768, "opengl", SCALE_FIT},
                                           Scaled{1366, 768, "opengl", SCALE_INTEGER}),
                         scaled_name);
INSTANTIATE_TEST_SUITE_P(Scales, ResizedWindow,
                         ::testing::Values(Scaled{1920, 1080, "surface", SCALE_FIT},
                                           Scaled{1920, 1080, "surface", SCALE_INTEGER},
                                           Scaled{1920, 1080, "opengl", SCALE_FIT},
                                           Scaled{1920, 1080, "opengl", SCALE_INTEGER}),
                         scaled_name);
}  // namespace
