// How frames reach the window, chosen before the window is made. OpenGL is worth its start-up and
// its memory only where a GPU draws; a software rasterizer scales the frame no better than a plain
// copy into the window's own surface does, at many times the cost.
#include "platform/video/display_path.h"
#include "platform/program.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

namespace {
// The last is Windows' own OpenGL 1.1, where no display driver gives one.
constexpr const char* SOFTWARE_RENDERERS[] = {"llvmpipe", "softpipe", "swrast",
                                              "software rasterizer", "GDI Generic"};

bool contains_ignoring_case(const char* text, const char* part) {
  for (size_t n = strlen(part); *text; ++text)
    if (strncasecmp(text, part, n) == 0) return true;
  return false;
}
}  // namespace

DisplayPath display_path_without_probe(const char* forced, bool gpu_device) {
  if (forced != nullptr && forced[0] != '\0') {
    if (strcmp(forced, "opengl") == 0) return DISPLAY_PATH_OPENGL;
    if (strcmp(forced, "surface") == 0) return DISPLAY_PATH_SURFACE;
    fprintf(stderr, "%s: %s=%s is neither opengl nor surface; the machine decides\n", PROGRAM_NAME,
            DISPLAY_PATH_VARIABLE, forced);
  }
  return gpu_device ? DISPLAY_PATH_ASK : DISPLAY_PATH_SURFACE;
}

DisplayPath display_path_for_renderer(const char* renderer) {
  if (renderer == nullptr || renderer[0] == '\0') return DISPLAY_PATH_SURFACE;  // no OpenGL at all
  for (const char* software : SOFTWARE_RENDERERS)
    if (contains_ignoring_case(renderer, software)) return DISPLAY_PATH_SURFACE;
  return DISPLAY_PATH_OPENGL;
}
