#include "game/levels.h"
#include "game/state.h"

ScreenHandler screen_handler(int32_t state) {
  switch (state) {
    case STATE_TITLE: return title_frame;
    case STATE_LEVEL1: return level1_frame;
    default: return nullptr;
  }
}
