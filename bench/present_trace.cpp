// Preloaded into a program under the display benchmark: records the moments each frame is handed
// to SDL's renderer or window surface and the present returns, and the moments its start-up passes,
// as PresentRecords in the file that MW_PRESENT_TRACE names.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "present_trace.h"

namespace {
// The file is opened on the first call and the descriptor kept for the life of the process.
// Without the variable, or when the open fails, it stays -1 and record() writes nothing, so the
// program runs on untraced.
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
  // Whole nanoseconds on the clock the benchmark reads too, so its exec time can be subtracted: 2
  // s and 5 ns give 2000000005.
  const PresentRecord entry{int64_t(t.tv_sec) * 1000000000 + t.tv_nsec, kind};
  // The reader takes fixed-size records, so a partial one would shift all that follow. The program
  // ends with code 99 instead, which fails the run.
  if (trace_fd() >= 0 && write(trace_fd(), &entry, sizeof entry) != ssize_t(sizeof entry))
    _exit(99);
}

template <typename F>
F next(const char* name) {
  // RTLD_NEXT looks past this library to the next definition of the name. An ordinary lookup could
  // find the wrapper itself, which would then call itself without end.
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

__attribute__((constructor)) void loaded() { record(MARK_LOADED); }

extern "C" int SDL_Init(Uint32 flags) {
  static auto real = next<int (*)(Uint32)>("SDL_Init");
  int result = real(flags);
  if (flags & SDL_INIT_VIDEO) record(MARK_VIDEO_UP);
  return result;
}

extern "C" int SDL_InitSubSystem(Uint32 flags) {
  static auto real = next<int (*)(Uint32)>("SDL_InitSubSystem");
  int result = real(flags);
  // A program may pass here more than once; the reader keeps the first mark of each kind.
  if (flags & SDL_INIT_VIDEO) record(MARK_VIDEO_UP);
  return result;
}

extern "C" SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h,
                                        Uint32 flags) {
  static auto real =
      next<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow");
  SDL_Window* window = real(title, x, y, w, h, flags);
  // A window created hidden gets its mark from SDL_ShowWindow.
  if (!(flags & SDL_WINDOW_HIDDEN)) record(MARK_WINDOW_SHOWN);
  return window;
}

extern "C" void SDL_ShowWindow(SDL_Window* window) {
  static auto real = next<void (*)(SDL_Window*)>("SDL_ShowWindow");
  real(window);
  record(MARK_WINDOW_SHOWN);
}

// SDL_mixer's; only a program that uses it calls it.
extern "C" int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunk_size) {
  static auto real = next<int (*)(int, Uint16, int, int)>("Mix_OpenAudio");
  int result = real(frequency, format, channels, chunk_size);
  record(MARK_AUDIO_TRIED);
  return result;
}

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
  static auto real = next<void (*)(SDL_Renderer*)>("SDL_RenderPresent");
  // Recorded before the real call, so a present that blocks for 5 ms delays the return's record
  // but not this one.
  record(PRESENT_CALLED);
  real(renderer);
  record(PRESENT_RENDERER);
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
  static auto real = next<int (*)(SDL_Window*)>("SDL_UpdateWindowSurface");
  record(PRESENT_CALLED);
  int result = real(window);
  record(PRESENT_SURFACE);
  return result;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
  static auto real =
      next<int (*)(SDL_Window*, const SDL_Rect*, int)>("SDL_UpdateWindowSurfaceRects");
  record(PRESENT_CALLED);
  int result = real(window, rects, count);
  // The same kind as a whole-surface update, so the benchmark counts both as surface presents.
  record(PRESENT_SURFACE);
  return result;
}
