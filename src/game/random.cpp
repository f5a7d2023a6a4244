#include "game/random.h"

#include "platform/time/clock.h"

namespace {
// The C standard's sample generator: small, portable and well known.
constexpr uint32_t RAND_MULTIPLIER = 1103515245u;
constexpr uint32_t RAND_INCREMENT = 12345u;
uint32_t rand_state = 1;
}  // namespace

int32_t game_rand() {
  rand_state = rand_state * RAND_MULTIPLIER + RAND_INCREMENT;
  return static_cast<int32_t>((rand_state / 65536u) % 32768u);
}

void game_srand(uint32_t seed) { rand_state = seed; }

uint32_t game_rand_state() { return rand_state; }

int64_t game_time() { return platform_time(); }
