/*
 * Turns a game_state into the code for it: screen_handler hands back the frame function for its
 * caller to run, while next_level_setup runs the set-up itself.
 */
#include "game/levels.h"
#include "game/state.h"

ScreenHandler screen_handler(int32_t state) {
  switch (state) {
    case STATE_TITLE: return title_frame;
    case STATE_LEVEL1: return level1_frame;
    case STATE_LEVEL2: return level2_frame;
    case STATE_LEVEL3: return level3_frame;
    case STATE_LEVEL4: return level4_frame;
    case STATE_LEVEL5: return level5_frame;
    default: return nullptr;
  }
}

void next_level_setup(int32_t state) {
  switch (state) {
    case STATE_LEVEL2: level2_setup(); return;
    case STATE_LEVEL3: level3_setup(); return;
    case STATE_LEVEL4: level4_setup(); return;
    case STATE_LEVEL5: level5_setup(); return;
    // The title and Level 1 also end here, with nothing run.
    default: return;
  }
}
