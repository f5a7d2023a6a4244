// The requests to end that reach a Windows program as signals (Ctrl-C or Ctrl-Break in its
// console) end the game as when its window is closed; Windows has no SIGPIPE to ignore.
#include <SDL.h>

#include <csignal>

#include "platform/os/signals.h"

namespace {
constexpr int ENDING[] = {SIGINT, SIGBREAK, SIGTERM};
volatile sig_atomic_t pending = 0;

void on_signal(int number) {
  pending = number;
  std::signal(number, on_signal);  // the C runtime puts the default back before each call
}
}  // namespace

void signals_start() {
  // SDL would turn SIGINT and SIGTERM into a quit event that does not say which came.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  for (int number : ENDING) std::signal(number, on_signal);
  pending = 0;
}

const char* signals_take() {
  const int number = pending;
  pending = 0;
  switch (number) {
    case SIGINT: return "SIGINT";
    case SIGBREAK: return "SIGBREAK";
    case SIGTERM: return "SIGTERM";
    default: return nullptr;
  }
}
