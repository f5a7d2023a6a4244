#include "audio/sound.h"
#include "game/assets.h"
#include "game/levels.h"
#include "game/records.h"
#include "game/state.h"
#include "platform/input/keys.h"
#include "platform/input/messages.h"

namespace {
enum : int32_t { CHOICE_PLAY = 0, CHOICE_QUIT = 1 };

struct HeroPlaces {
  int32_t wren_x, wren_y, marlo_x, marlo_y;
};
constexpr HeroPlaces PLAY_PLACES = {5, 15, 225, 20};
constexpr HeroPlaces QUIT_PLACES = {295, 280, 500, 285};

// Set once quit is chosen: the frames that still run until the pump takes the quit request
// must not touch the sprites released by it.
bool quit_chosen = false;

void place_heroes(const HeroPlaces& p) {
  sprite_set_pos(&wren_sprite, p.wren_x, p.wren_y);
  sprite_set_pos(&marlo_sprite, p.marlo_x, p.marlo_y);
}

void quit_game() {
  sprite_destroy(&wren_sprite);
  sprite_destroy(&marlo_sprite);
  sprite_destroy(&backdrop);
  sound_delete_all();
  platform_post_quit(0);
  quit_chosen = true;
}
}  // namespace

int32_t title_frame() {
  if (quit_chosen) return 1;

  game_draw(&backdrop);
  if (marlo_sprite.curr_animation != ANIM_FACE_LEFT) {
    sprite_set_animation(&marlo_sprite, ANIM_FACE_LEFT);
  }
  if (wren_sprite.curr_animation != ANIM_FACE_RIGHT) {
    sprite_set_animation(&wren_sprite, ANIM_FACE_RIGHT);
  }
  game_animate(&wren_sprite);
  game_animate(&marlo_sprite);

  // The keys are held, not pressed; the new highlight shows from the next frame on.
  if (menu_choice == CHOICE_PLAY) {
    place_heroes(PLAY_PLACES);
    if (platform_key_down(VK_DOWN)) menu_choice = CHOICE_QUIT;
  } else {
    place_heroes(QUIT_PLACES);
    if (platform_key_down(VK_UP)) menu_choice = CHOICE_PLAY;
  }
  game_draw(&wren_sprite);
  game_draw(&marlo_sprite);

  if (platform_key_down(VK_RETURN)) {
    if (menu_choice == CHOICE_QUIT) {
      quit_game();
    } else {
      return level1_setup();
    }
  }
  return 1;
}
