// How frames reach the window, chosen before the window is made. OpenGL is worth its start-up and
// its memory only where a GPU draws; a software rasterizer scales the frame no better than a plain
// copy into the window's own surface does, at many times the cost.
#include <SDL_opengl.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/internal.h"

namespace {
constexpr const char* SOFTWARE_RENDERERS[] = {"llvmpipe", "softpipe", "swrast",
                                              "software rasterizer"};
// Every hardware OpenGL on Linux draws through one of these; without them only software is left.
constexpr const char* GPU_DEVICES[] = {"/dev/dri", "/dev/nvidiactl"};
constexpr size_t RENDERER_MAX = 256;

bool contains_ignoring_case(const char* text, const char* part) {
  for (size_t n = strlen(part); *text; ++text)
    if (strncasecmp(text, part, n) == 0) return true;
  return false;
}

// In the probing child only: the renderer of an OpenGL context on a hidden window.
std::string renderer_here() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return "";
  std::string name;
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  SDL_GLContext context = w ? SDL_GL_CreateContext(w) : nullptr;
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  auto get_string =
      context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
  const GLubyte* renderer = get_string ? get_string(GL_RENDERER) : nullptr;
  if (renderer) name = reinterpret_cast<const char*>(renderer);
  return name;
}
}  // namespace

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

bool display_gpu_device_present() {
  for (const char* device : GPU_DEVICES)
    if (access(device, F_OK) == 0) return true;
  return false;
}

// Asked in a child process, so that this one never loads the OpenGL drivers (a software
// rasterizer alone maps some 50 MB) when it will not draw with them.
RendererProbe display_probe_start() {
  int fds[2];
  if (pipe(fds) != 0) return RendererProbe{-1, -1};
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string name = renderer_here();
    ssize_t written = write(fds[1], name.data(), name.size());
    _exit(written == ssize_t(name.size()) ? 0 : 1);
  }
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return RendererProbe{-1, -1};
  }
  return RendererProbe{pid, fds[0]};
}

std::string display_probe_finish(RendererProbe probe) {
  std::string name;
  if (probe.pid < 0) return name;
  char buffer[RENDERER_MAX];
  ssize_t got;
  while ((got = read(probe.fd, buffer, sizeof buffer)) > 0 && name.size() < RENDERER_MAX)
    name.append(buffer, size_t(got));
  close(probe.fd);
  int status = 0;
  waitpid(probe.pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? name : std::string();
}
