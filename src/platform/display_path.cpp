// How frames reach the window, chosen before the window is made. OpenGL is worth its start-up and
// its memory only where a GPU draws; a software rasterizer scales the frame no better than a plain
// copy into the window's own surface does, at many times the cost.
#include <SDL_opengl.h>
#include <strings.h>

#include <cstdio>
#include <cstring>

#include "platform/internal.h"

namespace {
constexpr const char* SOFTWARE_RENDERERS[] = {"llvmpipe", "softpipe", "swrast",
                                              "software rasterizer"};

bool contains_ignoring_case(const char* text, const char* part) {
  for (size_t n = strlen(part); *text; ++text)
    if (strncasecmp(text, part, n) == 0) return true;
  return false;
}
}  // namespace

std::string display_renderer_name() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "";
  std::string name;
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  SDL_GLContext context = w ? SDL_GL_CreateContext(w) : nullptr;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto get_string =
      context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
  const GLubyte* renderer = get_string ? get_string(GL_RENDERER) : nullptr;
  if (renderer) name = reinterpret_cast<const char*>(renderer);
  if (context) SDL_GL_DeleteContext(context);
  if (w) SDL_DestroyWindow(w);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return name;
}

DisplayPath display_path_without_probe(const char* forced, bool gpu_device) {
  if (forced != nullptr && forced[0] != '\0') {
    if (strcmp(forced, "opengl") == 0) return DISPLAY_PATH_OPENGL;
    if (strcmp(forced, "surface") == 0) return DISPLAY_PATH_SURFACE;
    fprintf(stderr, "marlo-and-wren: %s=%s is neither opengl nor surface; the machine decides\n",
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
