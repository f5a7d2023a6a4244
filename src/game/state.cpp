// The game's screen state and flags, with their values at program start.
#include "game/state.h"

int32_t game_state = STATE_TITLE;
uint8_t paused = 0;
uint8_t lost = 0;
uint8_t advance_requested = 0;
uint8_t goal1_taken = 0, goal2_taken = 0, goal3_taken = 0, goal4_taken = 0;
uint8_t won = 0;
int32_t menu_choice = 0;
Window* main_window = nullptr;
const char* app_instance = nullptr;
uint32_t frame_start_tick = 0;
int32_t game_speed = SPEED_MAX;
uint8_t captions_on = 0;
