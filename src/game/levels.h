// The screens of the game and the set-ups that lead into them.
#pragma once

#include <cstdint>

// The title menu's frame.
int32_t title_frame();

// Starts a new game at Level 1. 0 when one of its sprites could not be created: the frame that
// ran it then ends at once, and the level goes on without that sprite.
int32_t level1_setup();
int32_t level1_frame();

// Levels 2 to 5: each set-up runs at the end of the frame that leaves the level before it.
void level2_setup();
int32_t level2_frame();
void level3_setup();
int32_t level3_frame();
void level4_setup();
int32_t level4_frame();
void level5_setup();
int32_t level5_frame();

// Runs the set-up that leads into the level of game_state `state` (STATE_LEVEL2 to STATE_LEVEL5).
void next_level_setup(int32_t state);

// Ends the game and brings back the title with the title-size heroes.
void return_to_title();
