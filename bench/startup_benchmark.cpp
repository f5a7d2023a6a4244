// Start-up as the player waits for it: game_init with every picture, sound and the song, then
// the first title frame shown. The window is open before the clock starts, as it is when the
// shell calls game_init. Start-up runs once in a program's life (the sound device opens only on
// the first call), so each iteration is a fresh child process that times itself. Without a
// display or sound device SDL's dummy drivers stand in (the frame then goes the surface path, into
// the dummy window's own surface).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "game/state.h"
#include "platform/platform.h"
#include "platform/video/window.h"
#include "shell/shell.h"

namespace {
// In the child: the seconds from the open window to the first title frame, or a negative value.
double time_one_startup() {
  if (chdir(MW_ASSET_DIR) != 0 || !platform_init(PLATFORM_REAL)) return -1;
  main_window = platform_create_window("MANDW_CLASS", "Marlo and Wren", 640, 480, window_proc);
  if (!main_window) return -1;
  const auto start = std::chrono::steady_clock::now();
  if (game_init() != 1) return -1;
  game_frame();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  game_shutdown();
  platform_shutdown();
  return took.count();
}

void BM_StartupToFirstTitleFrame(benchmark::State& state) {
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      const double seconds = time_one_startup();
      _exit(write(fds[1], &seconds, sizeof seconds) == sizeof seconds ? 0 : 1);
    }
    close(fds[1]);
    double seconds = -1;
    const bool got = read(fds[0], &seconds, sizeof seconds) == sizeof seconds;
    close(fds[0]);
    waitpid(child, nullptr, 0);
    if (!got || seconds < 0) {
      state.SkipWithError("start-up failed: the generated assets and a video driver are needed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}
}  // namespace

BENCHMARK(BM_StartupToFirstTitleFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", getenv("DISPLAY") ? "x11" : "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::AddCustomContext("video", getenv("SDL_VIDEODRIVER"));
  benchmark::AddCustomContext("audio", getenv("SDL_AUDIODRIVER"));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
