// A page gets no signals: it ends when the player leaves it, and the game with it.
#include "platform/os/signals.h"

void signals_start() {}

const char* signals_take() { return nullptr; }
