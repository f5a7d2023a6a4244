// The choice of the display path: the forcing variable first, then the machine's OpenGL.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/os/os.h"
#include "platform/platform.h"
#include "platform/video/display_path.h"

namespace {
const char* name(DisplayPath path) {
  switch (path) {
    case DISPLAY_PATH_OPENGL: return "opengl";
    case DISPLAY_PATH_SURFACE: return "surface";
    case DISPLAY_PATH_ASK: return "ask the renderer";
  }
  return "?";
}
}  // namespace

TEST(DisplayPath, TheForcingVariableDecidesElseAGpuDeviceMeansAskingTheRenderer) {
  struct Case {
    const char* forced;
    bool gpu_device;
    DisplayPath path;
    bool complaint;
  } cases[] = {
      {nullptr, false, DISPLAY_PATH_SURFACE, false},  // no GPU: no hardware OpenGL to be had
      {nullptr, true, DISPLAY_PATH_ASK, false},
      {"", false, DISPLAY_PATH_SURFACE, false},
      {"", true, DISPLAY_PATH_ASK, false},
      {"opengl", false, DISPLAY_PATH_OPENGL, false},
      {"opengl", true, DISPLAY_PATH_OPENGL, false},
      {"surface", false, DISPLAY_PATH_SURFACE, false},
      {"surface", true, DISPLAY_PATH_SURFACE, false},
      {"OpenGL", true, DISPLAY_PATH_ASK, true},  // not a value: said so, and the machine decides
      {"gl", false, DISPLAY_PATH_SURFACE, true},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    DisplayPath path = display_path_without_probe(c.forced, c.gpu_device);
    const std::string said = ::testing::internal::GetCapturedStderr();
    const std::string label =
        std::string(c.forced ? c.forced : "(unset)") + (c.gpu_device ? ", GPU" : ", no GPU");
    EXPECT_STREQ(name(path), name(c.path)) << label;
    EXPECT_EQ(said.find(DISPLAY_PATH_VARIABLE) != std::string::npos, c.complaint)
        << label << ": " << said;
  }
}

TEST(DisplayPath, OnlyAHardwareRendererGetsOpenGL) {
  struct Case {
    const char* renderer;
    DisplayPath path;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", DISPLAY_PATH_SURFACE},
      {"softpipe", DISPLAY_PATH_SURFACE},
      {"Mesa X11 swrast", DISPLAY_PATH_SURFACE},
      {"Software Rasterizer", DISPLAY_PATH_SURFACE},
      {"GDI Generic", DISPLAY_PATH_SURFACE},
      {"LLVMPIPE", DISPLAY_PATH_SURFACE},
      {"", DISPLAY_PATH_SURFACE},  // no OpenGL context could be had
      {nullptr, DISPLAY_PATH_SURFACE},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", DISPLAY_PATH_OPENGL},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", DISPLAY_PATH_OPENGL},
      {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", DISPLAY_PATH_OPENGL},
      {"virgl", DISPLAY_PATH_OPENGL},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(name(display_path_for_renderer(c.renderer)), name(c.path))
        << (c.renderer ? c.renderer : "(null)");
}

// The probe runs in a child process and reports what SDL's OpenGL says; with no display there is
// none, and the parent is left as it was.
TEST(DisplayPath, TheProbeAnswersEmptyWithoutADisplay) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "x11", 1);
  ASSERT_TRUE(platform_init(PLATFORM_REAL));
  EXPECT_EQ(os_renderer_probe_finish(os_renderer_probe_start()), "");
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  platform_shutdown();
}
