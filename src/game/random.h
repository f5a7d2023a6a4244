// The game's random numbers and calendar time. Our own generator, so that a game replayed from
// recorded input draws the same numbers on every platform; time comes from the platform layer, so
// that scripted runs control it.
#pragma once

#include <cstdint>

constexpr int32_t GAME_RAND_MAX = 32767;

// 0 to GAME_RAND_MAX. Unseeded, the sequence is the one game_srand(1) gives.
int32_t game_rand();
void game_srand(uint32_t seed);
// Where the sequence stands, for the game state's checksum.
uint32_t game_rand_state();
// Calendar time in whole seconds.
int64_t game_time();
