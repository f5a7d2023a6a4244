// What the page asks the game (packaging/web/touch.js): the screen that shows, named as in the
// demo's line ("title", "level 3", "level 3, lost"), so that a tap on the picture does there what
// a key would.
#include "game/state.h"

extern "C" const char* mw_screen() { return game_screen_name(); }
