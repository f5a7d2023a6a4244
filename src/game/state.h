// The game's screen state and flags, the frame driver, the frame clock and small geometry.
#pragma once

#include <cstdint>

struct Window;

enum : int32_t {
  STATE_TITLE = 1,
  STATE_LEVEL1 = 2,
  STATE_LEVEL2 = 3,
  STATE_LEVEL3 = 4,
  STATE_LEVEL4 = 5,
  STATE_LEVEL5 = 6,
  STATE_END,  // one past the last level: a new level's state goes before it
};

// Whether a game_state is one of the levels, whatever their number.
constexpr bool state_is_level(int32_t state) { return state >= STATE_LEVEL1 && state < STATE_END; }

// The frame's period at full speed. A slower game stretches the period and nothing else: every
// rule, step and animation keeps its frame-by-frame course.
constexpr uint32_t FRAME_MS = 30;
constexpr int32_t SPEED_MIN = 50, SPEED_MAX = 100, SPEED_STEP = 10;  // percent

extern int32_t game_state;
extern uint8_t paused;
extern uint8_t lost;
extern uint8_t advance_requested;
extern uint8_t goal1_taken, goal2_taken, goal3_taken, goal4_taken;
extern uint8_t won;
extern int32_t menu_choice;
extern Window* main_window;
extern const char* app_instance;  // the program's path as it was started
extern uint32_t frame_start_tick;
extern int32_t game_speed;   // percent of full speed, a valid speed
extern uint8_t captions_on;  // spoken lines are also shown on screen

// Whether the game plays at this speed: SPEED_MIN to SPEED_MAX in steps of SPEED_STEP.
bool speed_valid(int32_t percent);
// The frame's period at game_speed, to the nearest millisecond: 30 at 100, 60 at 50.
uint32_t frame_period_ms();

// One frame: 1 when complete, 0 when a screen's handler asked to end it at once.
int32_t game_frame();
void clock_start();
void clock_wait(uint32_t ms);
void step_and_wrap(int32_t dir, int32_t* x, int32_t* y);
uint8_t boxes_overlap(int32_t ox, int32_t oy, int32_t px, int32_t py);
int32_t abs_diff(int32_t a, int32_t b);

// A checksum of everything the rules keep from one frame to the next, so that a replayed game can
// be compared with the recorded one; and the name of the screen that shows ("level 3, won").
uint64_t game_state_checksum();
const char* game_screen_name();

// The handler of a screen: 1 to go on with the frame, 0 to end it at once without showing it.
using ScreenHandler = int32_t (*)();
// The handler for a game_state, or null for a state with none (a black frame is shown).
ScreenHandler screen_handler(int32_t state);
