// The screens of the game and the set-ups that lead into them.
#pragma once

#include <cstdint>

// The title menu's frame.
int32_t title_frame();

// Starts a new game at Level 1. 0 when one of its sprites could not be created: the frame that
// ran it then ends at once, and the level goes on without that sprite.
int32_t level1_setup();
int32_t level1_frame();

// Ends the game and brings back the title with the title-size heroes.
void return_to_title();
