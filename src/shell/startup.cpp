// Start-up brings up every device and loads what the title needs; shutdown closes it all down.
#include "audio/music.h"
#include "audio/sound.h"
#include "game/assets.h"
#include "game/captions.h"
#include "game/records.h"
#include "graphics/display.h"
#include "input/input.h"
#include "platform/input/messages.h"
#include "platform/os/os.h"
#include "platform/video/window.h"
#include "shell/shell.h"

namespace {
constexpr int32_t SCREEN_W = 640, SCREEN_H = 480, SCREEN_BPP = 16;
constexpr int32_t JOYSTICK_RANGE = 256;
constexpr int32_t JOYSTICK_DEAD_ZONE = 10;  // per cent
constexpr uint32_t MUSIC_TIMER_ID = 1, MUSIC_TIMER_MS = 1000;

constexpr const char* PICTURE_FILES[PICTURE_COUNT] = {
    "images\\menu.bmp",       "images\\l1.bmp",         "images\\you_lose.bmp",
    "images\\you_win.bmp",    "images\\l2_above.bmp",   "images\\l2_under.bmp",
    "images\\city.bmp",       "images\\city_under.bmp", "images\\sewers.bmp",
    "images\\muckywater.bmp", "images\\fish_above.bmp", "images\\fish_under.bmp",
};

constexpr int32_t MARKER_W = 64, MARKER_H = 48, MARKER_FRAMES = 15, MARKER_ANIM_SPEED = 3;
constexpr int32_t DIGIT_W = 32, DIGIT_H = 16, DIGIT_COUNT = 10;
// Over the sky, clear of the middle where every level starts its hero.
constexpr int32_t BANNER_W = 320, BANNER_H = 56, BANNER_Y = 12;

void load_backdrop() {
  if (!game_create_sprite(&backdrop, 0, 0, SCREEN_W, SCREEN_H, PICTURE_COUNT,
                          SPRITE_VISIBLE | SPRITE_SINGLE_FRAME)) {
    return;
  }
  game_load_frames(&backdrop, PICTURE_FILES, 0, PICTURE_COUNT);
}

bool load_markers() {
  if (!game_create_sprite(&markers, 1, 1, MARKER_W, MARKER_H, MARKER_FRAMES,
                          SPRITE_VISIBLE | SPRITE_MULTI_FRAME)) {
    return false;
  }
  game_load_numbered_frames(&markers, "images\\LS\\ls%i.bmp", 0, MARKER_FRAMES, 1);
  return true;
}

// The ten glyphs sit side by side in one strip.
bool load_digits() {
  if (!game_create_sprite(&digits, 1, 1, DIGIT_W, DIGIT_H, DIGIT_COUNT,
                          SPRITE_VISIBLE | SPRITE_SINGLE_FRAME)) {
    return false;
  }
  Bitmap strip{};
  if (!game_load_picture(&strip, "images\\numbers.bmp", DIGIT_W * DIGIT_COUNT, DIGIT_H))
    return true;
  for (int32_t d = 0; d < DIGIT_COUNT; ++d)
    sprite_load_frame(&digits, &strip, d, DIGIT_W * d, 0, 1);
  bitmap_unload(&strip);
  return true;
}

// The game's own: without it a paused level only shows no banner.
void load_pause_banner() {
  if (game_create_sprite(&pause_banner, (SCREEN_W - BANNER_W) / 2, BANNER_Y, BANNER_W, BANNER_H, 1,
                         SPRITE_VISIBLE | SPRITE_SINGLE_FRAME))
    game_load_frame(&pause_banner, "images\\paused.bmp", 0);
}
}  // namespace

// In a page, whose thread this is too, the page is given its thread back between the larger
// steps, so that none of them with the next makes one long task.
int32_t game_init() {
  display_init(SCREEN_W, SCREEN_H, SCREEN_BPP, 0);
  sound_init();
  music_init();
  platform_show_cursor(false);
  input_init();
  keyboard_init();
  mouse_init();
  joystick_init(-JOYSTICK_RANGE, JOYSTICK_RANGE, -JOYSTICK_RANGE, JOYSTICK_RANGE,
                JOYSTICK_DEAD_ZONE);
  os_give_way();

  // The song waits for the first tick of the timer.
  theme_song = game_load_song("SOUNDS\\Marlo and Wren Theme Song.mid");
  os_give_way();
  level_sound = game_load_sound("SOUNDS\\beatL1.wav");
  here_we_go_sound = game_load_sound("SOUNDS\\here we go.wav");
  platform_set_timer(MUSIC_TIMER_ID, MUSIC_TIMER_MS);
  os_give_way();

  // Whatever cannot be created is left out and the rest still loads: the title shows what it has.
  load_backdrop();
  os_give_way();
  bool created = heroes_create(TITLE_HEROES);
  created = load_markers() && created;
  created = load_digits() && created;
  heroes_set_up_animation();
  sprite_set_anim_speed(&markers, MARKER_ANIM_SPEED);
  load_pause_banner();
  captions_load();
  return created ? 1 : 0;
}

int32_t game_shutdown() {
  sprite_destroy(&backdrop);
  sprite_destroy(&pause_banner);
  captions_release();
  display_shutdown();
  sound_stop_all();
  sound_delete_all();
  music_delete_all();
  music_shutdown();
  sound_shutdown();
  keyboard_release();
  mouse_release();
  joystick_release();
  input_shutdown();
  return 1;
}
