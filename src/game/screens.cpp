// Which handler draws each screen. No screen has one yet: every state shows the cleared frame.
#include "game/state.h"

ScreenHandler screen_handler(int32_t) { return nullptr; }
