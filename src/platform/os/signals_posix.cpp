// On POSIX, the signals that ask the program to end (Ctrl-C, a kill, a closed terminal) are taken
// here, so that the game ends as when its window is closed and a demo can say which one stopped
// it. A write to a closed pipe fails with EPIPE instead of killing the program.
#include <SDL.h>

#include <csignal>

#include "platform/os/signals.h"

namespace {
constexpr int ENDING[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t pending = 0;

void on_signal(int number) { pending = number; }
}  // namespace

void signals_start() {
  // SDL would turn SIGINT and SIGTERM into a quit event that does not say which came.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  for (int number : ENDING) {
    struct sigaction was;
    // A signal ignored from the start (nohup, a background job) stays ignored.
    if (sigaction(number, nullptr, &was) == 0 && was.sa_handler == SIG_IGN) continue;
    struct sigaction take {};
    take.sa_handler = on_signal;
    take.sa_flags = SA_RESTART;
    sigemptyset(&take.sa_mask);
    sigaction(number, &take, nullptr);
  }
  std::signal(SIGPIPE, SIG_IGN);
  pending = 0;
}

const char* signals_take() {
  const int number = pending;
  pending = 0;
  switch (number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP (the terminal was closed)";
    default: return nullptr;
  }
}
