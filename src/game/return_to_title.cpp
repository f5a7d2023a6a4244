#include "audio/sound.h"
#include "game/assets.h"
#include "game/levels.h"
#include "game/records.h"
#include "game/state.h"

void return_to_title() {
  game_state = STATE_TITLE;
  sprite_destroy(&marlo_sprite);
  sprite_destroy(&wren_sprite);
  actors_release();
  sound_delete(level_sound);
  level_sound = game_load_sound("SOUNDS\\beatL1.wav");
  // A hero that cannot be created stays empty and is not shown; the title still comes back.
  heroes_create(TITLE_HEROES);
  heroes_set_up_animation();
  backdrop.curr_frame = PICTURE_TITLE;
}
