// Preloaded into a program under the display benchmark: records the moment each frame is
// presented, by SDL's renderer or into the window's surface, as PresentRecords in the file that
// MW_PRESENT_TRACE names.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "present_trace.h"

namespace {
int trace_fd() {
  static int fd = [] {
    const char* name = getenv("MW_PRESENT_TRACE");
    return name ? open(name, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644) : -1;
  }();
  return fd;
}

void record(int64_t kind) {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  const PresentRecord entry{int64_t(t.tv_sec) * 1000000000 + t.tv_nsec, kind};
  if (trace_fd() >= 0 && write(trace_fd(), &entry, sizeof entry) != ssize_t(sizeof entry)) _exit(99);
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  real(renderer);
  record(PRESENT_RENDERER);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  int result = real(window);
  record(PRESENT_SURFACE);
  return result;
}
